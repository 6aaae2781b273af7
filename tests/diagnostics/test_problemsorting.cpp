// Sorting a long problems list by a click on a column header: the window
// goes on at once, the rows keep their order until the sorted one is there,
// the chosen row stays chosen, and rows that come later are sorted in. On the
// real list, with mouse and key events.

#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

constexpr int Rows = 100000;

// The diagnostics of a long build: files named backwards, so that sorting by
// file:line turns the list round; every third one a warning.
std::vector<Diagnostic> longBuild(int count)
{
    std::vector<Diagnostic> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Diagnostic d;
        d.path = QStringLiteral("/nowhere/f%1.c").arg(count - i, 6, 10, QLatin1Char('0'));
        d.fileText = d.path;
        d.fileState = 0;
        d.line = 1 + i % 7;
        d.severity = i % 3 ? Diagnostic::Severity::Error : Diagnostic::Severity::Warning;
        d.message = QStringLiteral("problem %1").arg(i);
        d.step = 0;
        list.push_back(d);
    }
    return list;
}

} // namespace

class TestProblemSorting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerClickSortsALongListElsewhere();
};

void TestProblemSorting::headerClickSortsALongListElsewhere()
{
    QVERIFY(Rows > ProblemsModel::sortAtOnceLimit());
    std::vector<Diagnostic> list = longBuild(Rows);
    ProblemsView view;
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setSource(&list);
    view.catchUpNow();
    QTRY_COMPARE(view.model()->rowCount(), Rows);
    QTableView *table = view.table();
    auto message = [&](int row) {
        return table->model()->index(row, ProblemsModel::MessageColumn).data().toString();
    };
    view.selectProblem(10);
    QCOMPARE(table->currentIndex().row(), 10);

    QSignalSpy sorted(view.model(), &ProblemsModel::sorted);
    QHeaderView *header = table->horizontalHeader();
    const QPoint location(header->sectionViewportPosition(ProblemsModel::LocationColumn) + 10,
                          header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, location);
    // The click is answered before the sort is done: the rows are as they were.
    QCOMPARE(message(0), u"problem 0"_qs);
    QVERIFY(view.model()->isSorting());
    QVERIFY(sorted.wait(20000));
    QCOMPARE(message(0), QStringLiteral("problem %1").arg(Rows - 1));
    QCOMPARE(message(Rows - 1), u"problem 0"_qs);
    // The chosen problem is still the chosen one, in its new row.
    QCOMPARE(table->currentIndex().row(), Rows - 1 - 10);
    QSignalSpy activated(&view, &ProblemsView::problemActivated);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.constFirst().constFirst().toLongLong(), 10);

    // Problems that come while sorted are sorted in.
    Diagnostic first;
    first.path = u"/nowhere/a.c"_qs;
    first.fileText = first.path;
    first.fileState = 0;
    first.message = u"the first file"_qs;
    list.push_back(first);
    view.noteGrowth();
    QTRY_COMPARE_WITH_TIMEOUT(message(0), u"the first file"_qs, 20000);
    QCOMPARE(view.model()->rowCount(), Rows + 1);

    // Again: the other way round.
    sorted.clear();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, location);
    QVERIFY(sorted.wait(20000));
    QCOMPARE(message(0), u"problem 0"_qs);
    QCOMPARE(message(Rows), u"the first file"_qs);
}

QTEST_MAIN(TestProblemSorting)
#include "test_problemsorting.moc"
