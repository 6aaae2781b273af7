// The "no new warnings" gate: kestrune-run --save-problems writes a run's
// diagnostics, and --baseline fails a later run only on a diagnostic that
// is new, on the real gcc's warnings as the source changes.

#include "runnerprocess.h"
#include "testproject.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace RunnerProcess;

// Each test rewrites w.c in one temporary folder, starts the runner on a project that compiles it,
// and judges the run by its exit code and error text. initTestCase saves that project once, and
// all rows share it. The gate test makes two runs per row, the first to save the diagnostics of a
// known source and the second to compare a changed source with them. The other test passes a
// baseline that is malformed or absent and expects the runner to say why it cannot be read.
class TestRunnerBaseline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gateOnNewProblems_data();
    void gateOnNewProblems();
    void unreadableBaseline_data();
    void unreadableBaseline();

private:
    bool writeSource(const QByteArray &text);
    RunnerResult runWith(const QStringList &options);

    QTemporaryDir m_dir;
    QString m_project;
    QString m_baseline;
};

namespace {
const QByteArray OneWarning = "int f(void)\n{\n    int unused;\n    return 0;\n}\n";
} // namespace

bool TestRunnerBaseline::writeSource(const QByteArray &text)
{
    QFile file(m_dir.filePath(QStringLiteral("w.c")));
    // Opening with WriteOnly truncates, so nothing of a longer earlier source remains. The file is
    // closed on return, which puts the text on disk before gcc reads it.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

RunnerResult TestRunnerBaseline::runWith(const QStringList &options)
{
    return RunnerProcess::run(options + QStringList{m_project}, m_dir.path());
}

void TestRunnerBaseline::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class.
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_dir.isValid());
    TestProject project;
    project.compiler(QStringLiteral("gcc"),
                     {QStringLiteral("-Wall"), QStringLiteral("-c"), QStringLiteral("w.c"),
                      QStringLiteral("-o"), QStringLiteral("/dev/null")});
    m_project = m_dir.filePath(QStringLiteral("gate.kst"));
    m_baseline = m_dir.filePath(QStringLiteral("baseline.jsonl"));
    QVERIFY(project.save(m_project));
}

void TestRunnerBaseline::gateOnNewProblems_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("unchanged") << OneWarning << 0 << QByteArray("against the baseline: no change");
    QTest::newRow("moved down") << "/* a comment\n   above */\n" + OneWarning << 0
                                << QByteArray("against the baseline: no change");
    // The warning about "unused" is already known and only "other" is new, hence 1 new and 0 gone.
    // The text looked for runs on into "new: ", so the new diagnostic must be listed right after
    // the summary.
    QTest::newRow("one more")
        << QByteArray("int f(void)\n{\n    int unused;\n    int other;\n    return 0;\n}\n") << 1
        << QByteArray("against the baseline: 1 new, 0 gone\nnew: ");
    QTest::newRow("fixed") << QByteArray("int f(void)\n{\n    return 0;\n}\n") << 0
                           << QByteArray("against the baseline: 0 new, 1 gone");
    QTest::newRow("an error") << QByteArray("int f(void)\n{\n    int unused;\n    return y;\n}\n")
                              << 1 << QByteArray("2 new, 0 gone\nnew: ");
}

void TestRunnerBaseline::gateOnNewProblems()
{
    QFETCH(QByteArray, source);
    QFETCH(int, status);
    QFETCH(QByteArray, said);
    // Every row saves its own baseline from the same source, so no row depends on what an earlier
    // one left in w.c.
    QVERIFY(writeSource(OneWarning));
    const RunnerResult saved = runWith({QStringLiteral("--save-problems"), m_baseline});
    QCOMPARE(saved.exitCode, 0); // a warning does not fail the run
    QFile baseline(m_baseline);
    QVERIFY(baseline.open(QIODevice::ReadOnly));
    const QByteArray lines = baseline.readAll();
    QCOMPARE(lines.count('\n'), 1);
    QVERIFY2(lines.contains("\"severity\": \"warning\""), lines.constData());

    QVERIFY(writeSource(source));
    const RunnerResult result = runWith({QStringLiteral("--baseline"), m_baseline});
    QVERIFY(result.finished);
    QVERIFY2(result.errors.contains(said), result.errors.constData());
    QCOMPARE(result.exitCode, status);
}

void TestRunnerBaseline::unreadableBaseline_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("not JSON") << QByteArray("{\"file\": \"/a.c\", \"line\": 3,\n")
                              << QByteArray("line 1 is not a problem");
    QTest::newRow("no severity") << QByteArray("{\"file\": null, \"message\": \"x\"}\n")
                                 << QByteArray("line 1 is not a problem");
    QTest::newRow("missing") << QByteArray() << QByteArray("No such file or directory");
}

void TestRunnerBaseline::unreadableBaseline()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, reason);
    QVERIFY(writeSource(OneWarning));
    const QString path = m_dir.filePath(QStringLiteral("broken.jsonl"));
    // The rows share one path. Without the removal, "missing" would find the file of the row
    // before it.
    QFile::remove(path);
    // Empty content means that no file is made at all.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const RunnerResult result = runWith({QStringLiteral("--baseline"), path});
    // Status 2 keeps an unusable baseline apart from status 1, which the gate gives for new
    // problems.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.errors.contains(
                 QByteArray("cannot read the baseline " + path.toUtf8() + ": " + reason)),
             result.errors.constData());
}

QTEST_GUILESS_MAIN(TestRunnerBaseline)
#include "test_runnerbaseline.moc"
