// What a screen reader hears of the windows' controls: every one named, the
// output window a frame, problem rows as sentences, the counts named, the
// end of a run told; and Tab reaching the output window's parts in order.

#include "app/output/frmexec.h"
#include "app/output/outputfindbar.h"
#include "app/output/outputview.h"
#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "app/run/runannouncement.h"
#include "app/shell/frmpreferences.h"
#include "core/run/argumentlist.h"
#include "mainwindowfixture.h"

#include "app/content/frmmain.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// What record() keeps of an event. The values are copied out because the event itself belongs to
// whoever sent it.
struct Told
{
    QAccessible::Event type;
    // Only compared with a known address, not dereferenced, so an entry may outlive its object.
    QObject *object;
};
// Filled by record() for the whole process; a test that reads it clears it first.
QList<Told> told;

void record(QAccessibleEvent *event)
{
    told.append({event->type(), event->object()});
}

// An object without an interface gives a marker text, so a failed comparison shows that case apart
// from an empty name.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

ArgumentList command(const QString &line)
{
    ArgumentList list;
    list.Parse(line);
    return list;
}

} // namespace

// Tests that need a window build it themselves and leave none behind. What they share is the
// update handler installed in initTestCase and the list it fills.
class TestAccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mainWindowControls_data();
    void mainWindowControls();
    void standInTreeIsNotExposed();
    void tabGoesThroughTheMainWindow();
    void outputWindowIsAFrame();
    void findBarAndPreferences();
    void problemRowsReadAsSentences();
    void runEndIsAnnounced();
    void announcementText_data();
    void announcementText();
    void tabReachesTheOutputWindow();
};

void TestAccessibleNames::initTestCase()
{
    QAccessible::installUpdateHandler(record);
    // Accessibility may become active only some time after the start, so it is polled for up to 60
    // seconds. If this fails, Qt Test skips the test functions.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 60000);
}

// Each row gives mainWindowControls one run with a fixture of its own. The first column is the
// object name passed to findChild, the second the exact accessible name expected.
void TestAccessibleNames::mainWindowControls_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::newRow("tab strip") << "tabContent"
                               << "Lists";
    QTest::newRow("tree") << "tvwContent"
                          << "Project";
    QTest::newRow("arrows") << "udnMove"
                            << "Move the entry up or down";
    QTest::newRow("new") << "cmdNew"
                         << "New";
    QTest::newRow("remove") << "cmdRemove"
                            << "Remove";
    QTest::newRow("value") << "txtValue"
                           << "Value";
    QTest::newRow("ok") << "cmdOK"
                        << "Ok";
    QTest::newRow("cancel") << "cmdCancel"
                            << "Cancel";
    QTest::newRow("preview") << "lblPreview"
                             << "Command line preview";
}

// Tells the two buttons apart by the arrow they draw. When no button has that type the result is
// empty, which fails the caller's comparison.
QString namedArrow(QWidget *arrows, Qt::ArrowType type)
{
    for (QToolButton *button : arrows->findChildren<QToolButton *>())
        if (button->arrowType() == type)
            return nameOf(button);
    return QString();
}

void TestAccessibleNames::standInTreeIsNotExposed()
{
    MainWindowFixture fixture;
    fixture.newProject(QStringLiteral("gcc:-O=1,2"), QStringLiteral("SRC=a.c"));
    auto *content = fixture.form()->findChild<QWidget *>(QStringLiteral("picContent"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(content);
    QVERIFY(iface);
    QStringList trees;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        QVERIFY(child);
        // Asking for a child and asking for its position must agree: leaving one widget out must
        // not shift the numbers of those after it.
        QCOMPARE(iface->indexOfChild(child), i);
        if (child->role() == QAccessible::Tree)
            trees << child->text(QAccessible::Name);
    }
    // Comparing the whole list checks both the name and the count; a second exposed tree would add
    // an entry and fail.
    QCOMPARE(trees, QStringList{QStringLiteral("Project")});
    auto *arrows = fixture.form()->findChild<QWidget *>(QStringLiteral("udnMove"));
    QCOMPARE(namedArrow(arrows, Qt::UpArrow), QStringLiteral("Move up"));
    QCOMPARE(namedArrow(arrows, Qt::DownArrow), QStringLiteral("Move down"));
}

void TestAccessibleNames::tabGoesThroughTheMainWindow()
{
    MainWindowFixture fixture;
    fixture.newProject(QStringLiteral("gcc:-O=1,2"), QStringLiteral("SRC=a.c"));
    fixture.clickNode(QStringLiteral("c1"));
    auto *tabs = fixture.form()->findChild<QWidget *>(QStringLiteral("tabContent"));
    tabs->setFocus();
    // Focus may arrive only once the window has become active, so it is polled for; the key
    // presses below go to whichever widget has it.
    QTRY_COMPARE(QApplication::focusWidget(), tabs);
    QStringList reached;
    // Twelve presses are an upper limit. The loop normally ends when Tab comes round to the tab
    // strip again.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->objectName() != QLatin1String("tvwContentFake"),
                 "Tab reached the hidden stand-in tree");
        if (focus->objectName() == QLatin1String("tabContent"))
            break;
        // Widgets without an object name and those met before are passed over, so each name keeps
        // the position of its first visit.
        if (!focus->objectName().isEmpty() && !reached.contains(focus->objectName()))
            reached << focus->objectName();
    }
    // The controls enabled for a compiler, in the order they stand.
    const QStringList order = {"tabContentBar", "tvwContent", "cmdNew", "txtValue"};
    // Starting at -1 catches a missing name as well as a wrong order: indexOf gives -1 for it, and
    // -1 > -1 is false. Other controls may stand between the four.
    qsizetype last = -1;
    for (const QString &name : order) {
        const qsizetype at = reached.indexOf(name);
        QVERIFY2(at > last, qPrintable(reached.join(u' ')));
        last = at;
    }
}

void TestAccessibleNames::mainWindowControls()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    MainWindowFixture fixture;
    auto *widget = fixture.form()->findChild<QWidget *>(object);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
}

void TestAccessibleNames::outputWindowIsAFrame()
{
    // No runner is attached, so the names have to come from the form itself.
    frmExec window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(nameOf(window.txtOutput), QStringLiteral("Output"));
    QCOMPARE(nameOf(window.lstProblems->table()), QStringLiteral("Problems"));
}

void TestAccessibleNames::findBarAndPreferences()
{
    // The view is not shown: the names must be there without that.
    OutputView view;
    // Object name and expected accessible name. The object name is also the failure message when
    // the widget is not found.
    const QList<std::pair<const char *, const char *>> bar = {
        {"findText", "Find what"},
        {"findCase", "Match case"},
        {"findExpression", "Regular expression"},
        {"findPrevious", "Previous match"},
        {"findNext", "Next match"},
        {"findClose", "Close the find bar"},
    };
    for (const auto &[object, name] : bar) {
        auto *widget = view.findBar()->findChild<QWidget *>(QLatin1String(object));
        QVERIFY2(widget, object);
        QCOMPARE(nameOf(widget), QLatin1String(name));
    }
    frmPreferences preferences;
    QCOMPARE(nameOf(preferences.txtEditorCommand), QStringLiteral("Editor command"));
    QCOMPARE(nameOf(preferences.cmdDefault), QStringLiteral("Default editor command"));
}

void TestAccessibleNames::problemRowsReadAsSentences()
{
    // Three shapes of a problem: with line and column, with a line only, and with no file at all.
    // The first and third leave the severity unset and are expected to read as errors. The vector
    // is declared before the view that gets its address, so it is destroyed after it.
    std::vector<Diagnostic> found(3);
    found[0].fileText = QStringLiteral("compress.c");
    found[0].path = QStringLiteral("/src/compress.c");
    found[0].line = 41;
    found[0].column = 46;
    found[0].message = QStringLiteral("invalid operands to binary +");
    found[1].severity = Diagnostic::Severity::Warning;
    found[1].fileText = QStringLiteral("util.c");
    found[1].path = QStringLiteral("/src/util.c");
    found[1].line = 7;
    // The text after the line break must not be read out; the expected sentence stops at 'n'.
    found[1].message = QStringLiteral("unused variable 'n'\nmore");
    found[2].message = QStringLiteral("ld returned 1 exit status");
    ProblemsView problems;
    problems.setSource(&found);
    problems.noteGrowth();
    problems.catchUpNow();
    problems.show();
    QVERIFY(QTest::qWaitForWindowExposed(&problems));

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(problems.table());
    QVERIFY(table && table->tableInterface());
    // One sentence per entry of found: 41 and 46 are both spoken in the first, the second leaves
    // out the column that was not set, and the third goes straight from the severity to the
    // message.
    const QStringList expected = {
        "error, compress.c line 41 column 46: invalid operands to binary +",
        "warning, util.c line 7: unused variable 'n'",
        "error: ld returned 1 exit status",
    };
    for (int row = 0; row < 3; ++row) {
        // Whichever column the reader is on, the cell gives the whole sentence of its row.
        for (int column = 0; column < ProblemsModel::ColumnCount; ++column) {
            QAccessibleInterface *cell = table->tableInterface()->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), expected[row]);
        }
    }
    // Entries 0 and 2 are the errors and entry 1 the warning; a count of one takes the singular.
    QCOMPARE(nameOf(problems.countsLabel()), QStringLiteral("Problem counts: 2 errors, 1 warning"));
}

void TestAccessibleNames::runEndIsAnnounced()
{
    ScriptedToolkit toolkit;
    Execution runner;
    runner.Show();
    OutputView &view = *runner.form()->txtOutput;
    QVERIFY(QTest::qWaitForWindowExposed(runner.form()));
    // Cleared only after the window is exposed, so that events from its opening do not count as
    // news of the run.
    told.clear();
    // The first command succeeds and the second exits with a failure, which gives the two steps
    // and one failure expected below.
    QVERIFY(runner.CarryOut({command(QStringLiteral("true")), command(QStringLiteral("false"))},
                            false));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.IsBusy(), 10000);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
    const QString description = iface->text(QAccessible::Description);
    // The duration differs from run to run, so only the text before and after it is compared.
    QVERIFY2(description.startsWith(QStringLiteral("Run ended after ")), qPrintable(description));
    QVERIFY2(description.endsWith(QStringLiteral(" s: 2 steps ran, 1 failed")),
             qPrintable(description));
    bool changed = false;
    bool alert = false;
    // Other events may lie between the two that matter, so the whole list is searched. Both must
    // come from the output view; their order is not checked.
    for (const Told &t : told) {
        changed |= t.object == &view && t.type == QAccessible::DescriptionChanged;
        alert |= t.object == &view && t.type == QAccessible::Alert;
    }
    QVERIFY(changed);
    QVERIFY(alert);
}

void TestAccessibleNames::announcementText_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("failed");
    // Rows must stream exactly the type of the column, hence the qint64 casts below.
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("text");
    // Milliseconds become seconds with one decimal: 1230 reads 1.2, and 40 in the next row reads
    // 0.0.
    QTest::newRow("some failed") << 4 << 2 << qint64(1230) << false
                                 << "Run ended after 1.2 s: 4 steps ran, 2 failed";
    QTest::newRow("one step") << 1 << 0 << qint64(40) << false
                              << "Run ended after 0.0 s: 1 step ran, 0 failed";
    // Longer runs stay in seconds, 65000 ms being 65.0 s, and a stopped run gets a word at the
    // end.
    QTest::newRow("stopped") << 3 << 1 << qint64(65000) << true
                             << "Run ended after 65.0 s: 3 steps ran, 1 failed, stopped";
}

void TestAccessibleNames::announcementText()
{
    QFETCH(int, steps);
    QFETCH(int, failed);
    QFETCH(qint64, ms);
    QFETCH(bool, stopped);
    QFETCH(QString, text);
    // The summary is filled by hand, so the wording is tested without starting a process.
    RunEngine::Summary summary;
    summary.steps = steps;
    summary.failedSteps = failed;
    summary.durationMs = ms;
    summary.stopped = stopped;
    QCOMPARE(RunAnnouncement::text(summary), text);
}

void TestAccessibleNames::tabReachesTheOutputWindow()
{
    frmExec window;
    // The problem list is the goal of the walk, so it has to be shown before Tab is pressed.
    window.setProblemsShown(true);
    window.show();
    window.activateWindow();
    // Without an active window there is no focus widget to send the keys to.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.txtOutput->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.txtOutput);
    // From the output through the list's filter line and its toggles to the
    // list itself, every stop named.
    QWidget *table = window.lstProblems->table();
    QStringList unnamed;
    int presses = 0;
    // The limit of ten ends the loop if Tab never gets to the table; the comparison after it then
    // fails instead of the test hanging.
    while (QApplication::focusWidget() != table && presses < 10) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++presses;
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
        // Checked after each press, so the table is covered too, while the output view it starts
        // from is not. Names are collected so that one failure lists every unnamed stop.
        if (!face || face->text(QAccessible::Name).isEmpty())
            unnamed.append(focus->objectName());
    }
    QCOMPARE(QApplication::focusWidget(), table);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
}

// Supplies main() with the QApplication that the widgets need.
QTEST_MAIN(TestAccessibleNames)
#include "test_accessiblenames.moc"
