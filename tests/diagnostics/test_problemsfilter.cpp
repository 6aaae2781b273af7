// The problems list's filter line on the real widgets: the text, the
// severity toggles and grouping by file, typed and clicked.
#include "app/output/problemsfilterbar.h"
#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using Severity = Diagnostic::Severity;

// The short name is the part after the last slash, "b.c" for "/p/b.c"; an empty path gives an
// empty name.
Diagnostic make(const QString &path, int line, Severity severity, const QString &message)
{
    Diagnostic d;
    d.fileText = path.section(u'/', -1);
    d.path = path;
    d.line = line;
    d.severity = severity;
    d.message = message;
    return d;
}

} // namespace

// The tests type and click in the filter bar and read the result back from the table's model. The
// view reads m_source through a pointer: a test that adds to the vector tells the view about it
// and doesn't set the source again.
class TestProblemsFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textAndTogglesHideRows_data();
    void textAndTogglesHideRows();
    void groupingByFileKeepsEachFilesOrder();
    void activatingAFilteredRowOpensItsDiagnostic();
    void aRepeatedProblemSaysSo();

private:
    QStringList shownMessages() const;

    // Declared before m_view so that it is destroyed after the view that points to it.
    std::vector<Diagnostic> m_source;
    std::unique_ptr<ProblemsView> m_view;
};

void TestProblemsFilter::init()
{
    m_source = {make("/p/b.c", 3, Severity::Error, "expected ';'"),
                make("/p/a.c", 9, Severity::Warning, "unused variable 'x'"),
                make("/p/b.c", 1, Severity::Note, "declared here"),
                make("/p/a.c", 2, Severity::Error, "'y' undeclared"),
                make(QString(), 0, Severity::Warning, "jobserver unavailable")};
    m_view = std::make_unique<ProblemsView>();
    m_view->resize(700, 300);
    m_view->setSource(&m_source);
    // Brings the rows in at once, so the tests can read them without waiting.
    m_view->catchUpNow();
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestProblemsFilter::cleanup()
{
    // The view goes before the next init replaces the list it points to.
    m_view.reset();
}

// Rows left out by the bar are gone from the table's model, not just hidden in the view, so
// reading all the model's rows gives what the user sees, in that order.
QStringList TestProblemsFilter::shownMessages() const
{
    QStringList messages;
    const QAbstractItemModel *model = m_view->table()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        messages.append(model->index(row, ProblemsModel::MessageColumn).data().toString());
    return messages;
}

void TestProblemsFilter::textAndTogglesHideRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("toggledOff"); // object names clicked
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("nothing") << "" << QStringList{}
                             << QStringList{"expected ';'", "unused variable 'x'", "declared here",
                                            "'y' undeclared", "jobserver unavailable"};
    QTest::newRow("text in the message, any case")
        << "UNDECLARED" << QStringList{} << QStringList{"'y' undeclared"};
    // No message contains "a.c", so these two rows are found by their file alone.
    QTest::newRow("text in the file")
        << "a.c" << QStringList{} << QStringList{"unused variable 'x'", "'y' undeclared"};
    // The warning without a file goes too: severity counts whether or not there is a path.
    QTest::newRow("no warnings") << "" << QStringList{"chkShowWarnings"}
                                 << QStringList{"expected ';'", "declared here", "'y' undeclared"};
    QTest::newRow("errors only") << "" << QStringList{"chkShowWarnings", "chkShowNotes"}
                                 << QStringList{"expected ';'", "'y' undeclared"};
    // Both conditions must hold: "b.c" leaves an error and a note, and the toggle then takes the
    // note away.
    QTest::newRow("text and a toggle")
        << "b.c" << QStringList{"chkShowNotes"} << QStringList{"expected ';'"};
    QTest::newRow("matching nothing") << "zzz" << QStringList{} << QStringList{};
}

void TestProblemsFilter::textAndTogglesHideRows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, toggledOff);
    QFETCH(QStringList, shown);
    ProblemsFilterBar *bar = m_view->filterBar();
    QTest::keyClicks(bar->txtProblemsFilter, text);
    for (const QString &name : toggledOff) {
        auto *button = bar->findChild<QToolButton *>(name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The toggles start switched on, so one click switches each of them off.
        QVERIFY(!button->isChecked());
    }
    QCOMPARE(shownMessages(), shown);
    // Cleared and switched on again, every row is back in its order.
    bar->txtProblemsFilter->selectAll();
    // With the text selected, one key press clears it; in the rows without a text it changes
    // nothing.
    QTest::keyClick(bar->txtProblemsFilter, Qt::Key_Backspace);
    for (const QString &name : toggledOff)
        QTest::mouseClick(bar->findChild<QToolButton *>(name), Qt::LeftButton);
    QCOMPARE(shownMessages().size(), 5);
    QCOMPARE(shownMessages().constFirst(), QStringLiteral("expected ';'"));
}

void TestProblemsFilter::groupingByFileKeepsEachFilesOrder()
{
    ProblemsFilterBar *bar = m_view->filterBar();
    QTest::mouseClick(bar->chkGroupByFile, Qt::LeftButton);
    QVERIFY(bar->chkGroupByFile->isChecked());
    QCOMPARE(shownMessages(), (QStringList{"unused variable 'x'", "'y' undeclared", "expected ';'",
                                           "declared here", "jobserver unavailable"}));
    // Rows that arrive later join their file's group.
    m_source.push_back(make("/p/a.c", 20, Severity::Error, "late"));
    // The vector has grown behind the view's back, so the view must be told before it can catch
    // up.
    m_view->noteGrowth();
    m_view->catchUpNow();
    QCOMPARE(shownMessages(),
             (QStringList{"unused variable 'x'", "'y' undeclared", "late", "expected ';'",
                          "declared here", "jobserver unavailable"}));
    QTest::mouseClick(bar->chkGroupByFile, Qt::LeftButton);
    // Without grouping the rows are in source order again, so the late one moves from a.c's group
    // to the end.
    QCOMPARE(shownMessages().constFirst(), QStringLiteral("expected ';'"));
    QCOMPARE(shownMessages().constLast(), QStringLiteral("late"));
}

void TestProblemsFilter::activatingAFilteredRowOpensItsDiagnostic()
{
    QSignalSpy activated(m_view.get(), &ProblemsView::problemActivated);
    QTest::keyClicks(m_view->filterBar()->txtProblemsFilter, QStringLiteral("undeclared"));
    QTableView *table = m_view->table();
    QCOMPARE(table->model()->rowCount(), 1);
    const QRect cell = table->visualRect(table->model()->index(0, ProblemsModel::MessageColumn));
    // The click only makes the row current; Return activates it, which is why a single signal is
    // expected.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    // The signal carries the index in the source list, not the row: "'y' undeclared" is row 0 of
    // the filtered table but entry 3 of m_source.
    QCOMPARE(activated.at(0).at(0).value<qsizetype>(), qsizetype(3));
    // A diagnostic the filter hides is not selected; the shown one stays.
    m_view->selectProblem(0);
    QCOMPARE(table->selectionModel()->currentIndex().row(), 0);
    // Row 0 alone would prove little, as the hidden problem's index is 0 too, so the message is
    // checked as well.
    QCOMPARE(table->selectionModel()
                 ->currentIndex()
                 .siblingAtColumn(ProblemsModel::MessageColumn)
                 .data()
                 .toString(),
             QStringLiteral("'y' undeclared"));
}

void TestProblemsFilter::aRepeatedProblemSaysSo()
{
    // Set after the rows were listed and without telling the view: the cell's text takes the count
    // from the diagnostic when it is read. A count of 1 gives "a later step", 3 gives "3 later
    // steps", and 0 adds nothing.
    m_source[0].repeats = 1;
    m_source[1].repeats = 3;
    QCOMPARE(shownMessages().mid(0, 3),
             (QStringList{"expected ';' (again in a later step)",
                          "unused variable 'x' (again in 3 later steps)", "declared here"}));
}

QTEST_MAIN(TestProblemsFilter)
#include "test_problemsfilter.moc"
