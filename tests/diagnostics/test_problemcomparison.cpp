/*
 * Runs ProblemComparison::compare on pairs of problem lists and checks the new flags, both counts
 * and the summary text it gives back. compare_data fills a table whose lists are built by the
 * small severity helpers, and Qt Test then calls compare once for each row. The expected new count
 * has no column of its own: it is counted from the expected flags. No widgets are involved, so the
 * program runs without a GUI application.
 */
#include "core/diagnostics/problemcomparison.h"

#include <QTest>

using Identity = ProblemComparison::Identity;
using Severity = Diagnostic::Severity;
Q_DECLARE_METATYPE(std::vector<Identity>)
Q_DECLARE_METATYPE(std::vector<bool>)

namespace {

// Identity is filled in the order file, severity, message, line, so the line number goes last here
// although the helpers take it second.
Identity warning(const char *file, int line, const char *message)
{
    return {QString::fromLatin1(file), Severity::Warning, QString::fromLatin1(message), line};
}

Identity error(const char *file, int line, const char *message)
{
    return {QString::fromLatin1(file), Severity::Error, QString::fromLatin1(message), line};
}

Identity note(const char *file, int line, const char *message)
{
    return {QString::fromLatin1(file), Severity::Note, QString::fromLatin1(message), line};
}

} // namespace

class TestProblemComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data();
    void compare();
};

void TestProblemComparison::compare_data()
{
    QTest::addColumn<std::vector<Identity>>("before");
    QTest::addColumn<std::vector<Identity>>("now");
    QTest::addColumn<std::vector<bool>>("isNew");
    QTest::addColumn<int>("gone");
    QTest::addColumn<QString>("summary");
    const Identity unused = warning("/p/a.c", 3, "unused variable 'x'");
    QTest::newRow("same") << std::vector{unused} << std::vector{unused} << std::vector{false} << 0
                          << "no change";
    // The line number is no part of the match: 3 against 9 still counts as the same problem.
    QTest::newRow("line moved") << std::vector{unused}
                                << std::vector{warning("/p/a.c", 9, "unused variable 'x'")}
                                << std::vector{false} << 0 << "no change";
    QTest::newRow("one more, the lower one is new")
        << std::vector{unused}
        << std::vector{warning("/p/a.c", 20, "unused variable 'x'"),
                       warning("/p/a.c", 4, "unused variable 'x'")}
        << std::vector{true, false} << 0 << "1 new, 0 gone";
    QTest::newRow("other file") << std::vector{unused}
                                << std::vector{warning("/p/b.c", 3, "unused variable 'x'")}
                                << std::vector{true} << 1 << "1 new, 1 gone";
    // Severity is part of the match, so the same text at the same place counts once as new and
    // once as gone.
    QTest::newRow("warning became an error")
        << std::vector{unused} << std::vector{error("/p/a.c", 3, "unused variable 'x'")}
        << std::vector{true} << 1 << "1 new, 1 gone";
    QTest::newRow("fixed") << std::vector{unused, error("/p/a.c", 5, "expected ';'")}
                           << std::vector<Identity>{} << std::vector<bool>{} << 2
                           << "0 new, 2 gone";
    // The notes differ between the runs yet count neither as new nor as gone. A note still has its
    // entry in the flags, set to false, so the indexes keep fitting the list.
    QTest::newRow("notes take no part") << std::vector{unused, note("/p/a.c", 1, "in expansion")}
                                        << std::vector{unused, note("/p/c.h", 2, "declared here")}
                                        << std::vector{false, false} << 0 << "no change";
    QTest::newRow("first run") << std::vector<Identity>{} << std::vector{unused}
                               << std::vector{true} << 0 << "1 new, 0 gone";
}

void TestProblemComparison::compare()
{
    QFETCH(std::vector<Identity>, before);
    QFETCH(std::vector<Identity>, now);
    QFETCH(std::vector<bool>, isNew);
    QFETCH(int, gone);
    QFETCH(QString, summary);
    const ProblemComparison comparison = ProblemComparison::compare(before, now);
    QCOMPARE(comparison.isNew(), isNew);
    QCOMPARE(comparison.newCount(), int(std::count(isNew.begin(), isNew.end(), true)));
    QCOMPARE(comparison.goneCount(), gone);
    QCOMPARE(comparison.summary(), summary);
}

QTEST_GUILESS_MAIN(TestProblemComparison)
#include "test_problemcomparison.moc"
