// The problems list of the output window on the real widgets: a run of
// the real gcc after a "cd" step, the counts, opening a problem with the
// mouse and the keyboard (the editor is a stand-in that records its
// arguments), sorting, and a file that was not found.
#include "app/content/frmmain.h"
#include "app/output/editorcommand.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "argvrecorder.h"
#include "core/model/datanodes.h"
#include "core/run/argumentlist.h"
#include "screenimage.h"
#include "scriptedtoolkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

namespace {

const QByteArray BadC = "void f(void)\n{\n  int unused;\n  y = 1;\n}\n";

// A move of the mouse without a button, as the window system sends it
// (QTest::mouseMove only moves the cursor on some platforms).
void moveMouse(QWidget *widget, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

} // namespace

class TestProblems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listFollowsARunAfterACdStep();
    void doubleClickOpensTheFileAndShowsTheLine();
    void enterOpensTheChosenRow();
    void headerSortsBySeverity();
    void fileNotFoundIsSaidInstead();
    void clearedOutputEmptiesTheList();
    void f8GoesThroughTheProblemsInOutputOrder();
    void f8WorksFromTheMainWindow();
    void outputLinkShowsAHandAndOpensTheFile();
    void errorAndWarningLinesStandOut();
    void lastStepsProblemLinesAreMarkedWhenTheRunEnds();

private:
    Application *app() const { return modMain::MainApplication(); }
    frmExec *output() const { return app()->Execution()->form(); }
    QTableView *table() const { return output()->lstProblems->table(); }
    void addCompiler(const QStringList &items);
    // cd sub, then gcc -Wall -c bad.c; the list is shown and filled.
    bool runFailingCompile();
    bool openRow(int row, bool withEnter);

    QTemporaryDir m_settings;
    QTemporaryDir m_root;
    ScriptedToolkit *m_toolkit = nullptr;
    QString m_savedDirectory;
    std::unique_ptr<ArgvRecorder> m_editor;
};

void TestProblems::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    qputenv("LC_ALL", "C");
    QVERIFY(QDir().mkpath(m_root.path() + QStringLiteral("/sub")));
    QFile source(m_root.path() + QStringLiteral("/sub/bad.c"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(BadC);
}

void TestProblems::init()
{
    m_savedDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root.path()));
    m_editor = std::make_unique<ArgvRecorder>(m_root.path());
    QFile::remove(m_root.path() + QStringLiteral("/argv"));
    ArgumentList command;
    command.AddItem(m_editor->program());
    EditorCommand::store(command.JoinedText() +
                         QStringLiteral(" --line={line} --col={column} {file}"));
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
}

void TestProblems::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    QVERIFY(QDir::setCurrent(m_savedDirectory));
}

void TestProblems::addCompiler(const QStringList &items)
{
    DataNode *compiler = app()->Compilers()->Add(items.value(0));
    for (const QString &item : items.mid(1))
        compiler->Childs()->Add(item);
}

bool TestProblems::runFailingCompile()
{
    addCompiler({QStringLiteral("cd"), QStringLiteral("sub")});
    addCompiler({QStringLiteral("gcc"), QStringLiteral("-Wall"), QStringLiteral("-c"),
                 QStringLiteral("bad.c")});
    app()->Run();
    const bool filled = QTest::qWaitFor([this] { return table()->model()->rowCount() == 3; });
    if (!filled)
        qWarning("%s rows=%d diags=%d", qPrintable(output()->txtOutput->text()),
                 table()->model()->rowCount(),
                 int(app()->Execution()->diagnostics().diagnostics().size()));
    return filled && QTest::qWaitForWindowExposed(output());
}

bool TestProblems::openRow(int row, bool withEnter)
{
    const QModelIndex index = table()->model()->index(row, ProblemsModel::MessageColumn);
    const QPoint centre = table()->visualRect(index).center();
    if (withEnter) {
        table()->setFocus();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::keyClick(table(), Qt::Key_Return);
    } else {
        // The first click of a double-click is a click of its own.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
    }
    return QTest::qWaitFor([this] { return m_editor->wasStarted(); });
}

void TestProblems::listFollowsARunAfterACdStep()
{
    QVERIFY(runFailingCompile());
    QVERIFY(output()->lstProblems->isVisible());
    QCOMPARE(output()->lstProblems->countsLabel()->text(), QStringLiteral("1 error, 1 warning"));
    QCOMPARE(cell(table(), 0, ProblemsModel::SeverityColumn), QStringLiteral("error"));
    QCOMPARE(cell(table(), 0, ProblemsModel::LocationColumn), QStringLiteral("bad.c:4:3"));
    QCOMPARE(cell(table(), 0, ProblemsModel::MessageColumn),
             QStringLiteral("'y' undeclared (first use in this function)"));
    QCOMPARE(cell(table(), 0, ProblemsModel::StepColumn), QStringLiteral("2"));
    QCOMPARE(table()->model()->index(0, ProblemsModel::MessageColumn).data(Qt::ToolTipRole),
             QStringLiteral("In function 'f':\n'y' undeclared (first use in this function)"));
    QCOMPARE(cell(table(), 1, ProblemsModel::SeverityColumn), QStringLiteral("note"));
    QCOMPARE(cell(table(), 2, ProblemsModel::SeverityColumn), QStringLiteral("warning"));
    // The "cd" step's folder: the path resolves in sub.
    const QString path =
        table()->model()->index(0, ProblemsModel::LocationColumn).data(Qt::ToolTipRole).toString();
    QCOMPARE(path, m_root.path() + QStringLiteral("/sub/bad.c:4:3"));
    // The output keeps the window's top; the list sits under it.
    QVERIFY(output()->txtOutput->geometry().bottom() < output()->lstProblems->geometry().top());
}

void TestProblems::doubleClickOpensTheFileAndShowsTheLine()
{
    QVERIFY(runFailingCompile());
    QVERIFY(openRow(0, false));
    QCOMPARE(m_editor->arguments(),
             (QStringList{QStringLiteral("--line=4"), QStringLiteral("--col=3"),
                          m_root.path() + QStringLiteral("/sub/bad.c")}));
    QCOMPARE(output()->txtOutput->selectedText(),
             QStringLiteral("bad.c:4:3: error: 'y' undeclared (first use in this function)"));
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestProblems::enterOpensTheChosenRow()
{
    QVERIFY(runFailingCompile());
    QVERIFY(openRow(2, true));
    QCOMPARE(m_editor->arguments(),
             (QStringList{QStringLiteral("--line=3"), QStringLiteral("--col=7"),
                          m_root.path() + QStringLiteral("/sub/bad.c")}));
    QVERIFY(output()->txtOutput->selectedText().startsWith(
        QStringLiteral("bad.c:3:7: warning: unused variable 'unused'")));
}

void TestProblems::headerSortsBySeverity()
{
    QVERIFY(runFailingCompile());
    QHeaderView *header = table()->horizontalHeader();
    const int x = header->sectionViewportPosition(ProblemsModel::SeverityColumn) + 10;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(cell(table(), 0, ProblemsModel::SeverityColumn), QStringLiteral("error"));
    QCOMPARE(cell(table(), 1, ProblemsModel::SeverityColumn), QStringLiteral("warning"));
    QCOMPARE(cell(table(), 2, ProblemsModel::SeverityColumn), QStringLiteral("note"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(cell(table(), 0, ProblemsModel::SeverityColumn), QStringLiteral("note"));
    // A sorted row still opens its own diagnostic.
    QVERIFY(openRow(1, false));
    QCOMPARE(m_editor->arguments().constFirst(), QStringLiteral("--line=3"));
}

void TestProblems::fileNotFoundIsSaidInstead()
{
    addCompiler({QStringLiteral(KESTRUNE_TEST_CHILD), QStringLiteral("print"),
                 QStringLiteral("gone.c:3:1: error: vanished\n"), QStringLiteral("exit"),
                 QStringLiteral("1")});
    app()->Run();
    QTRY_COMPARE(table()->model()->rowCount(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(output()));
    // Listed all the same, marked as not found.
    const QModelIndex place = table()->model()->index(0, ProblemsModel::LocationColumn);
    QCOMPARE(place.data().toString(), QStringLiteral("gone.c:3:1"));
    QVERIFY(place.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral(" (not found)")));
    QVERIFY(place.data(Qt::FontRole).value<QFont>().italic());
    m_toolkit->answerMessage(MsgAnswer::Ok);
    const QModelIndex index = table()->model()->index(0, ProblemsModel::MessageColumn);
    const QPoint centre = table()->visualRect(index).center();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE(m_toolkit->messages().size(), 1);
    QCOMPARE(m_toolkit->messages().constFirst().text, QStringLiteral("The file ") + m_root.path() +
                                                          QStringLiteral("/gone.c was not found."));
    QVERIFY(!m_editor->wasStarted());
    QCOMPARE(output()->txtOutput->selectedText(), QStringLiteral("gone.c:3:1: error: vanished"));
}

void TestProblems::clearedOutputEmptiesTheList()
{
    QVERIFY(runFailingCompile());
    app()->Compilers()->Remove(2);
    app()->Compilers()->Remove(1);
    addCompiler(
        {QStringLiteral(KESTRUNE_TEST_CHILD), QStringLiteral("print"), QStringLiteral("fine\n")});
    app()->Run();
    // The list stays where it was, with the counts of this run.
    QTRY_COMPARE(table()->model()->rowCount(), 0);
    QVERIFY(output()->lstProblems->isVisible());
    QCOMPARE(output()->lstProblems->countsLabel()->text(), QStringLiteral("0 errors, 0 warnings"));
    // Nothing left to go to.
    QTest::keyClick(output()->txtOutput, Qt::Key_F8);
    QVERIFY(!output()->txtOutput->hasSelection());
}

void TestProblems::f8GoesThroughTheProblemsInOutputOrder()
{
    QVERIFY(runFailingCompile());
    OutputView *view = output()->txtOutput;
    view->setFocus();
    const QString error =
        QStringLiteral("bad.c:4:3: error: 'y' undeclared (first use in this function)");
    QTest::keyClick(view, Qt::Key_F8);
    QCOMPARE(view->selectedText(), error);
    QCOMPARE(table()->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_F8);
    QVERIFY(view->selectedText().startsWith(QStringLiteral("bad.c:4:3: note: each undeclared")));
    QTest::keyClick(view, Qt::Key_F8);
    const QString warning = view->selectedText();
    QVERIFY(warning.startsWith(QStringLiteral("bad.c:3:7: warning: unused variable")));
    QCOMPARE(table()->currentIndex().row(), 2);
    // At the last one F8 stays; Shift+F8 goes back, also from the list.
    QTest::keyClick(view, Qt::Key_F8);
    QCOMPARE(view->selectedText(), warning);
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_F8, Qt::ShiftModifier);
    QTest::keyClick(table(), Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), error);
    QVERIFY(!m_editor->wasStarted());
    // The output's context menu offers the same.
    const auto menu = view->createContextMenu();
    QStringList names;
    for (QAction *action : menu->actions())
        names.append(action->objectName());
    QVERIFY(names.contains(QStringLiteral("mnuOutputNextProblem")));
    QVERIFY(names.contains(QStringLiteral("mnuOutputPreviousProblem")));
}

// The keys go through the problems from the main window too, where the
// user fixes the project between runs.
void TestProblems::f8WorksFromTheMainWindow()
{
    QVERIFY(runFailingCompile());
    frmMain *main = app()->form();
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    OutputView *view = output()->txtOutput;
    QTest::keyClick(main, Qt::Key_F8);
    QCOMPARE(view->selectedText(),
             QStringLiteral("bad.c:4:3: error: 'y' undeclared (first use in this function)"));
    QTest::keyClick(main, Qt::Key_F8);
    QTest::keyClick(main, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(table()->currentIndex().row(), 0);
}

// The mouse is moved along the error's line until the view says it is over
// its link, wherever the text starts.
void TestProblems::outputLinkShowsAHandAndOpensTheFile()
{
    QVERIFY(runFailingCompile());
    OutputView *view = output()->txtOutput;
    const auto &found = app()->Execution()->diagnostics().diagnostics();
    const qsizetype errorLine = found[0].outputLine;
    view->showLine(errorLine);
    const int lineHeight = qCeil(QFontMetricsF(view->font()).height());
    const int y = int(errorLine - view->verticalScrollBar()->value()) * lineHeight + lineHeight / 2;
    int linkX = -1;
    for (int x = 0; x < view->viewport()->width() && linkX < 0; x += 2) {
        moveMouse(view->viewport(), QPoint(x, y));
        if (view->hoveredLinkLine() == errorLine)
            linkX = x;
    }
    QVERIFY(linkX >= 0);
    QCOMPARE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The message after "bad.c:4:3" is no link.
    const int cell = qCeil(QFontMetricsF(view->font()).horizontalAdvance(u'M'));
    moveMouse(view->viewport(), QPoint(linkX + 20 * cell, y));
    QCOMPARE(view->hoveredLinkLine(), -1);
    QCOMPARE(view->viewport()->cursor().shape(), Qt::IBeamCursor);
    moveMouse(view->viewport(), QPoint(linkX + cell, y));
    QCOMPARE(view->hoveredLinkLine(), errorLine);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(linkX + cell, y));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(linkX + cell, y));
    QTRY_VERIFY(m_editor->wasStarted());
    QCOMPARE(m_editor->arguments(),
             (QStringList{QStringLiteral("--line=4"), QStringLiteral("--col=3"),
                          m_root.path() + QStringLiteral("/sub/bad.c")}));

    // Enter anywhere on the warning's line opens the warning.
    QFile::remove(m_root.path() + QStringLiteral("/argv"));
    view->showLine(found[2].outputLine);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(m_editor->wasStarted());
    QCOMPARE(m_editor->arguments().constFirst(), QStringLiteral("--line=3"));
}

// On the painted view: a marker in the margin in the severity's colour, and
// the line's text in a colour of its own; plain lines have neither.
void TestProblems::errorAndWarningLinesStandOut()
{
    QVERIFY(runFailingCompile());
    OutputView *view = output()->txtOutput;
    const auto &found = app()->Execution()->diagnostics().diagnostics();
    const int lineHeight = qCeil(QFontMetricsF(view->font()).height());
    output()->resize(800, 900);
    QTRY_VERIFY(view->height() > 22 * lineHeight);
    QTRY_COMPARE(view->verticalScrollBar()->value(), 0); // the whole run is in sight
    const QImage image = view->viewport()->grab().toImage();
    auto rowCentre = [&](qsizetype line) { return int(line) * lineHeight + lineHeight / 2; };
    auto reddish = [&](qsizetype line) {
        for (int x = 14; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, rowCentre(line));
            if (c.red() > 120 && c.green() < 90 && c.blue() < 90)
                return true;
        }
        return false;
    };
    const qsizetype errorLine = found[0].outputLine;
    const qsizetype warningLine = found[2].outputLine;
    // The middle of the marker in the margin before the text.
    const int marker = 6;
    QCOMPARE(image.pixelColor(marker, rowCentre(errorLine)), QColor(0xd0, 0x20, 0x20));
    QCOMPARE(image.pixelColor(marker, rowCentre(warningLine)), QColor(0xe0, 0x9a, 0x00));
    const QColor background = view->palette().color(QPalette::Button);
    QCOMPARE(image.pixelColor(marker, rowCentre(1)), background);                   // the banner
    QCOMPARE(image.pixelColor(marker, rowCentre(found[1].outputLine)), background); // a note
    QVERIFY(reddish(errorLine));
    QVERIFY(!reddish(1));
}

// The last step's diagnostics are worked out on another thread, after its
// output has been painted; its lines are marked as soon as they are known,
// without waiting for something else (a scroll) to paint them again.
void TestProblems::lastStepsProblemLinesAreMarkedWhenTheRunEnds()
{
    // Enough output that the reading is still behind when the run ends.
    constexpr int Errors = 100000;
    QFile log(m_root.path() + QStringLiteral("/long.log"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    for (int i = 1; i <= Errors; ++i)
        log.write("sub/bad.c:" + QByteArray::number(i) + ":1: error: e\n");
    log.close();
    addCompiler({QStringLiteral("cat"), log.fileName()});
    app()->Run();
    QTRY_COMPARE_WITH_TIMEOUT(table()->model()->rowCount(), Errors, 60000);
    OutputView *view = output()->txtOutput;
    QVERIFY(QTest::qWaitForWindowExposed(output()));
    const int lineHeight = qCeil(QFontMetricsF(view->font()).height());
    const qsizetype last = app()->Execution()->diagnostics().diagnostics().back().outputLine;
    const int y = int(last - view->verticalScrollBar()->value()) * lineHeight + lineHeight / 2;
    QVERIFY(y > 0 && y < view->viewport()->height()); // the end is in sight
    const int marker = 6;
    QTRY_COMPARE(ScreenImage::shown(view->viewport()).pixelColor(marker, y),
                 QColor(0xd0, 0x20, 0x20));
}

QTEST_MAIN(TestProblems)
#include "test_problems.moc"
