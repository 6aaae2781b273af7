// The main window on the desktop: the room a window's size gives the
// controls, the size and place kept for the next start (also when the
// screen it was on is gone), the keys that move entries, the tree's focus
// mark, the menus' access keys and the command-line preview at any width.
// On the real widgets, with key and mouse events.

#include "app/common/focusmark.h"
#include "app/common/usersettings.h"
#include "app/common/windowplacement.h"
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/previewline.h"
#include "app/content/updowncontrol.h"
#include "app/content/valuebox.h"
#include "app/output/frmexec.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanode.h"
#include "core/model/datanodes.h"
#include "mainwindowtestcase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The window and its scripted toolkit come from the base class as m_fixture. Tests that build
// windows themselves release it first. The preferences folder is set once for the whole run, so
// stored placements carry over from one test to the next unless a test forgets them.
class TestWindowLayout : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void smallestSizeKeepsEveryControlUsable();
    void placementIsRememberedByTheNextWindow_data();
    void placementIsRememberedByTheNextWindow();
    void placementComesBackOntoAVisibleScreen_data();
    void placementComesBackOntoAVisibleScreen();
    void windowOnAScreenThatIsGone_data();
    void windowOnAScreenThatIsGone();

    void ctrlArrowsMoveTheSelectedEntry_data();
    void ctrlArrowsMoveTheSelectedEntry();
    void editMenuMovesAndFollowsTheArrows();
    void treeShowsWhereTheFocusIs();

    void fileMenuAccessKeysAreTheirOwn();
    void accessKeysReachTheirCommand_data();
    void accessKeysReachTheirCommand();

    void previewKeepsNotesInSight();

private:
    QStringList compilerValues() const;
    QWidget *openFileMenu();

    // Lives as long as the test object, since windows read and write preferences here throughout
    // the run. The access key test also saves its project in it.
    QTemporaryDir m_settings;
};

void TestWindowLayout::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // The path applies to QSettings objects created afterwards, so it has to be set before the
    // first test opens a window's preferences.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

QStringList TestWindowLayout::compilerValues() const
{
    QStringList values;
    // The model's collections count from 1, so the loop includes Count().
    for (int i = 1; i <= app()->Compilers()->Count(); ++i)
        values << app()->Compilers()->Item(i)->Value();
    return values;
}

void TestWindowLayout::smallestSizeKeepsEveryControlUsable()
{
    // Far smaller than the first size, which used to be the least.
    const QSize least = form()->minimumSizeHint();
    QVERIFY2(least.width() < 577 && least.height() < 391,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    form()->resize(100, 100);
    // Asking for 100x100 must end at the least size allowed. The expected size takes the larger of
    // hint and explicit minimum, for width and height separately.
    QTRY_COMPARE(form()->size(), least.expandedTo(form()->minimumSize()));
    // Every control still has its size, in its order, none over another.
    QTRY_VERIFY(form()->tvwContent->width() >= 160 && form()->tvwContent->height() >= 80);
    const QList<QWidget *> row = {form()->cmdNew, form()->cmdRemove, form()->txtValue,
                                  form()->cmdOK, form()->cmdCancel};
    // A width of 0 marks the value box, which takes the room left over. Its entry is not compared;
    // its width has its own lower limit further down.
    const QSize designSizes[] = {{41, 17}, {57, 17}, {0, 19}, {33, 17}, {49, 17}};
    // Starts at -1 so that a first control at x 0 passes the check for being right of its
    // predecessor.
    int right = -1;
    for (int i = 0; i < row.size(); ++i) {
        QWidget *w = row.at(i);
        if (designSizes[i].width() > 0)
            QCOMPARE(w->size(), designSizes[i]);
        QVERIFY2(w->x() > right, qPrintable(w->objectName()));
        // QRect::right() is x + width - 1. A 41 pixel wide control at x 0 ends at 40, so a
        // neighbour at 41 touches it without overlapping.
        right = w->geometry().right();
        QVERIFY(form()->picContent->rect().contains(w->geometry()));
    }
    QVERIFY(form()->txtValue->width() >= 80);
    QVERIFY(form()->udnMove->geometry().left() > form()->tvwContent->geometry().right());
    QVERIFY(form()->tvwContent->geometry().bottom() < form()->cmdNew->geometry().top());
}

void TestWindowLayout::placementIsRememberedByTheNextWindow_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("moved and larger") << QRect(40, 30, 700, 520) << false;
    QTest::newRow("smaller") << QRect(5, 6, 420, 300) << false;
    // The rectangle is the size to return to after maximising, and it has to survive along with
    // the maximised state.
    QTest::newRow("maximised") << QRect(20, 25, 600, 450) << true;
}

void TestWindowLayout::placementIsRememberedByTheNextWindow()
{
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    // Releases the fixture's windows and then the stored placements, so that what the next window
    // reads was written by the window under test.
    m_fixture.reset(); // the test's own windows
    MainWindowFixture::forgetWindowPlacements();
    // The main window, then the output window.
    auto first = std::make_unique<frmMain>();
    // The geometry is set before maximising, because that is what normalGeometry() reports while
    // the window is maximised.
    first->setGeometry(geometry);
    if (maximized)
        first->showMaximized();
    else
        first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    QTRY_COMPARE(first->isMaximized(), maximized);
    const QRect normal = first->normalGeometry();
    // Checked before closing, so that a desktop that did not grant the geometry fails here and is
    // not mistaken for a fault in remembering it.
    QCOMPARE(normal, geometry);
    first->close();
    // The first window is gone before the next is built, so nothing but the stored placement can
    // pass between them.
    first.reset();

    frmMain next;
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QTRY_COMPARE(next.isMaximized(), maximized);
    QCOMPARE(next.normalGeometry(), geometry);
    next.hide();

    {
        // The inner scope ends this run, and its output window with it, before the second one is
        // created.
        Execution run;
        run.Show();
        QVERIFY(QTest::qWaitForWindowExposed(run.form()));
        run.form()->setGeometry(geometry);
        QTRY_COMPARE(run.form()->geometry(), geometry);
        run.form()->close(); // the user's close only hides it
    }
    Execution again;
    // The place must already be right before the window is shown, and showing it must not move it.
    QCOMPARE(again.form()->geometry(), geometry);
    again.Show();
    QVERIFY(QTest::qWaitForWindowExposed(again.form()));
    QCOMPARE(again.form()->geometry(), geometry);
}

namespace {
QString toText(const QRect &r)
{
    // Gives position and size for failure messages, for example "30,40 400x300".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

void TestWindowLayout::placementComesBackOntoAVisibleScreen_data()
{
    // Rows with kept set must come back exactly. The others may land anywhere, as long as the
    // whole window is on the screen.
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on the screen") << QRect(30, 40, 400, 300) << true;
    // The window spans x 600 to 999. On a screen 800 wide, 200 pixels of the title bar can still
    // be grasped, so it is left alone.
    QTest::newRow("partly off, title bar on") << QRect(600, 100, 400, 300) << true;
    QTest::newRow("right of every screen") << QRect(5000, 100, 400, 300) << false;
    QTest::newRow("below every screen") << QRect(50, 4000, 400, 300) << false;
    // The window spans y -250 to 49. With the screen's top at 0 a strip of 50 pixels still shows,
    // but without the title bar the user could not drag it back, so overlap alone is not enough.
    QTest::newRow("title bar above the top") << QRect(50, -250, 400, 300) << false;
    QTest::newRow("left of every screen") << QRect(-2000, -2000, 400, 300) << false;
    // Moving is not enough for this one. It has to shrink as well to fit on the screen.
    QTest::newRow("larger than the screen, off") << QRect(3000, 3000, 4000, 3000) << false;
}

void TestWindowLayout::placementComesBackOntoAVisibleScreen()
{
    QFETCH(QRect, saved);
    QFETCH(bool, kept);
    m_fixture.reset();
    MainWindowFixture::forgetWindowPlacements();
    // Written straight into the preferences, as if an earlier session had left it, and before the
    // window is built.
    UserSettings::open()->setValue(QStringLiteral("MainWindow/Geometry"), saved);
    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (kept) {
        QCOMPARE(window.geometry(), saved);
    } else {
        // Containment is tested in place of an exact position, since that depends on the size of
        // the screen the test runs on.
        QVERIFY2(
            screen.contains(window.geometry()),
            qPrintable(QStringLiteral("%1 on %2").arg(toText(window.geometry()), toText(screen))));
    }
}

void TestWindowLayout::windowOnAScreenThatIsGone_data()
{
    // A desktop of two screens side by side, and the same without the
    // second one.
    const QList<QRect> both = {QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024)};
    const QList<QRect> first = {QRect(0, 0, 1920, 1050)};
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("second screen there")
        << both << QRect(2100, 200, 800, 600) << QRect(2100, 200, 800, 600);
    // The size is kept and the window centred on the remaining screen: (1920 - 800) / 2 = 560 and
    // (1050 - 600) / 2 = 225.
    QTest::newRow("second screen gone")
        << first << QRect(2100, 200, 800, 600) << QRect(560, 225, 800, 600);
    // A window that does not fit is cut to the screen less 32 pixels on each side: 1920 - 64 =
    // 1856 wide and 1050 - 64 = 986 high.
    QTest::newRow("too large for the first")
        << first << QRect(2000, 0, 2400, 1400) << QRect(32, 32, 1856, 986);
    // The window starts at x 1800, so 120 pixels of it remain on the first screen. That is enough
    // to leave it where it is.
    QTest::newRow("across both, first there")
        << first << QRect(1800, 100, 800, 600) << QRect(1800, 100, 800, 600);
}

void TestWindowLayout::windowOnAScreenThatIsGone()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);
    // The screens are passed in as plain rectangles, so a second monitor can be taken away without
    // the test machine having one.
    QCOMPARE(WindowPlacement::ontoVisibleScreen(saved, screens), expected);
}

void TestWindowLayout::ctrlArrowsMoveTheSelectedEntry_data()
{
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("inValueBox");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("selected");
    QTest::newRow("down in the tree")     << "c1p0v0" << false << int(Qt::Key_Down) << "b,a,c" << "c2p0v0";
    QTest::newRow("up in the tree")       << "c3p0v0" << false << int(Qt::Key_Up)   << "a,c,b" << "c2p0v0";
    // Moving wraps around. Compiler a goes up from the first place to the last, giving b,c,a, and
    // the selection follows it to c3p0v0.
    QTest::newRow("first up goes last")   << "c1p0v0" << false << int(Qt::Key_Up)   << "b,c,a" << "c3p0v0";
    QTest::newRow("last down goes first") << "c3p0v0" << false << int(Qt::Key_Down) << "c,a,b" << "c1p0v0";
    QTest::newRow("down in the value box")<< "c2p0v0" << true  << int(Qt::Key_Down) << "a,c,b" << "c3p0v0";
    // Among two values, up from the first wraps to the second. The compilers keep their order,
    // since the move stays within the entry's own siblings.
    QTest::newRow("a parameter value")    << "c1p1v1" << false << int(Qt::Key_Up)   << "a,b,c" << "c1p1v2";
    // clang-format on
}

void TestWindowLayout::ctrlArrowsMoveTheSelectedEntry()
{
    QFETCH(QString, start);
    QFETCH(bool, inValueBox);
    QFETCH(int, key);
    QFETCH(QString, order);
    QFETCH(QString, selected);
    // Makes the compilers a, b and c, where a has the parameter -x with the values 1 and 2.
    m_fixture->newProject(QStringLiteral("a:-x=1,2|b|c"), QStringLiteral("SRC=a.c"));
    m_fixture->clickNode(start);
    QWidget *focus = inValueBox ? static_cast<QWidget *>(form()->txtValue) : tree();
    focus->setFocus();
    // Focus arrives through the event loop. Without the wait the key could be sent before the
    // chosen widget has it.
    QTRY_VERIFY(focus->hasFocus());
    QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(compilerValues().join(QLatin1Char(',')), order);
    // The key names a position, so it changes with the move while the same entry stays selected.
    // The value box must still show that entry's value.
    QCOMPARE(ContentTree::keyOf(tree()->selectedNode()), selected);
    QCOMPARE(form()->txtValue->text(), modMain::DataNodeFromKey(selected)->Value());
    QVERIFY(ApplicationProbe::changed(*app()));
}

void TestWindowLayout::editMenuMovesAndFollowsTheArrows()
{
    // One compiler: nothing to move, like the arrows.
    m_fixture->newProject(QStringLiteral("a|b"), QStringLiteral("SRC=a.c|OUT=x"));
    m_fixture->clickTab(2);
    m_fixture->clickNode(QStringLiteral("c1p1v0")); // the only value of SRC
    // The arrow control and both menu items have to agree, since all of them offer the same move.
    QVERIFY(!form()->udnMove->isEnabled());
    QVERIFY(!form()->mnuEditMoveUp->isEnabled());
    QVERIFY(!form()->mnuEditMoveDown->isEnabled());
    QTest::keyClick(tree(), Qt::Key_Down, Qt::ControlModifier);
    // The shortcut must do nothing here either. A move of a single entry onto itself would
    // otherwise leave the project marked as changed.
    QVERIFY(!ApplicationProbe::changed(*app()));
    // Back on the first tab there are two compilers, so moving becomes possible again.
    m_fixture->clickTab(1);
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    QVERIFY(form()->mnuEditMoveDown->isEnabled());
    // Alt+E, D: Edit > Move down.
    tree()->setFocus();
    QTest::keyClick(form(), Qt::Key_E, Qt::AltModifier);
    // The letter is sent to the open menu, so the popup must be there first.
    QTRY_COMPARE(QApplication::activePopupWidget(), form()->mnuEdit);
    QTest::keyClick(form()->mnuEdit, Qt::Key_D);
    QTRY_COMPARE(compilerValues(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(form()->mnuEditMoveUp->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    QCOMPARE(form()->mnuEditMoveDown->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
}

void TestWindowLayout::treeShowsWhereTheFocusIs()
{
    m_fixture->newProject(QStringLiteral("a|b"), QStringLiteral("SRC=a.c"));
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    auto *mark = tree()->findChild<FocusMark *>();
    QVERIFY(mark);
    const QColor highlight = tree()->palette().color(QPalette::Active, QPalette::Highlight);
    // Paints the tree into an image and samples the middle of the left, right and bottom edges.
    // For 200x100 pixels these are (0,50), (199,50) and (100,99). One pixel of another colour is
    // enough for false.
    auto edgeIsMarked = [&] {
        const QImage image = tree()->grab().toImage();
        const QPoint points[] = {{0, image.height() / 2},
                                 {image.width() - 1, image.height() / 2},
                                 {image.width() / 2, image.height() - 1}};
        for (const QPoint &p : points) {
            if (image.pixelColor(p) != highlight)
                return false;
        }
        return true;
    };
    form()->txtValue->setFocus();
    QTRY_VERIFY(form()->txtValue->hasFocus());
    // Both the widget's state and the painted pixels are checked, since a visible mark could still
    // be drawn in the wrong place or colour.
    QVERIFY(!mark->isVisible());
    QVERIFY(!edgeIsMarked());
    tree()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(mark->isVisible());
    QVERIFY(edgeIsMarked());
    // Larger, the mark follows the tree's edge.
    form()->resize(form()->size() + QSize(120, 90));
    // The mark is a descendant of the tree and has to cover its whole rectangle. The resize
    // reaches it through layout events, hence the wait.
    QTRY_COMPARE(mark->geometry(), tree()->rect());
    QVERIFY(edgeIsMarked());
    // A click in the tree keeps it.
    m_fixture->clickNode(QStringLiteral("c2p0v0"));
    QVERIFY(mark->isVisible());
}

void TestWindowLayout::fileMenuAccessKeysAreTheirOwn()
{
    // Each press of a letter in the File menu reaches one command: no two
    // items share their access key.
    QMap<QChar, QString> owner;
    for (QAction *action : form()->mnuFile->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        // Captions without an ampersand, or with nothing after it, have no access key and cannot
        // clash.
        if (amp < 0 || amp + 1 >= text.size())
            continue;
        // Upper case makes "&Run" and a caption marking a small r count as the same key.
        const QChar key = text.at(amp + 1).toUpper();
        QVERIFY2(!owner.contains(key), qPrintable(text + QStringLiteral(" and ") + owner[key]));
        owner.insert(key, text);
    }
    // These three captions begin alike or share letters, so their keys are pinned down one by one:
    // R, E and C.
    QCOMPARE(owner.value(QLatin1Char('R')), QStringLiteral("&Run"));
    QCOMPARE(owner.value(QLatin1Char('E')), QStringLiteral("Run s&elected"));
    QCOMPARE(owner.value(QLatin1Char('C')), QStringLiteral("Open re&cent"));
}

// Returns null if no popup appears in time, so the caller's comparison with the File menu fails
// instead of sending keys elsewhere.
QWidget *TestWindowLayout::openFileMenu()
{
    QTest::keyClick(form(), Qt::Key_F, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        return nullptr;
    return QApplication::activePopupWidget();
}

void TestWindowLayout::accessKeysReachTheirCommand_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("command");
    // The keys typed after Alt+F; Enter as "\n".
    QTest::newRow("R runs") << "r"
                            << "mnuFileRun";
    // The first r runs and closes the menu. The second r and Enter then go to the widget with the
    // focus and must not start another run.
    QTest::newRow("R, R, Enter runs once") << "rr\n"
                                           << "mnuFileRun";
    QTest::newRow("E runs the selected") << "e"
                                         << "mnuFileRunSelected";
    QTest::newRow("S saves") << "s"
                             << "mnuFileSave";
}

void TestWindowLayout::accessKeysReachTheirCommand()
{
    QFETCH(QString, keys);
    QFETCH(QString, command);
    // The command true ends at once with success, which keeps the runs started here short.
    m_fixture->newProject(QStringLiteral("true"), QStringLiteral("SRC=a.c"));
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    // A recent project, so that Open recent is there to be reached wrongly.
    m_fixture->toolkit().answerDialog(m_settings.filePath(QStringLiteral("p.kst")));
    // Saving also gives the project a file name, so that the S row can save without asking for
    // one.
    QVERIFY(app()->FileSaveAs());
    QVERIFY(form()->mnuFileRecent->isEnabled());
    const int dialogsBefore = int(m_fixture->toolkit().calls().size());
    auto *target = form()->findChild<QAction *>(command);
    QVERIFY(target);
    // Counts how often the wanted command fires. The spies on the other items catch a key that
    // reaches a second command as well.
    QSignalSpy reached(target, &QAction::triggered);
    QList<QSignalSpy *> others;
    for (QAction *action : form()->mnuFile->actions()) {
        if (action != target && !action->isSeparator())
            others << new QSignalSpy(action, &QAction::triggered);
    }
    // A submenu opens instead of triggering, so reaching Open recent by mistake shows up in
    // aboutToShow.
    QSignalSpy recent(form()->mnuFileRecent, &QMenu::aboutToShow);

    QWidget *menu = openFileMenu();
    QCOMPARE(menu, form()->mnuFile);
    for (const QChar c : keys) {
        // Looked up anew for each key, because an earlier key may have closed the menu. The key
        // then goes to the focused widget, as it would for a user typing on.
        QWidget *receiver = QApplication::activePopupWidget();
        if (!receiver)
            receiver = QApplication::focusWidget();
        QVERIFY(receiver);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(receiver, Qt::Key_Return);
        else
            QTest::keyClick(receiver, c.toLatin1());
    }
    QTRY_COMPARE(reached.size(), 1);
    QCOMPARE(recent.size(), 0);
    for (QSignalSpy *spy : std::as_const(others))
        QCOMPARE(spy->size(), 0);
    // The spies have no parent object, so they are deleted by hand.
    qDeleteAll(others);
    // Waits for the started run to end, so that it is not still going when the test's window is
    // taken down.
    QTRY_VERIFY(!app()->Execution()->IsBusy());
    // The save at the start was already counted, so an equal number means that the keys opened no
    // further dialog.
    QCOMPARE(int(m_fixture->toolkit().calls().size()), dialogsBefore);
}

void TestWindowLayout::previewKeepsNotesInSight()
{
    const QString program = QStringLiteral("/opt/toolchains/a-rather-long-vendor-name/"
                                           "release-2024/bin/x86_64-unknown-linux-gnu-gcc");
    // OUT has a value and is filled in. NOPE is not defined, so it is replaced by nothing, which
    // leaves /src/main-file.c, and a note about it is expected in front of the line.
    m_fixture->newProject(program + QStringLiteral(":-o=${OUT};-c=${NOPE}/src/main-file.c"),
                          QStringLiteral("OUT=a-long-name-for-the-product.out"));
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    PreviewLine *preview = form()->lblPreview;
    QTRY_VERIFY(!preview->text().isEmpty());
    const QString notes = QStringLiteral("no active variable: ${NOPE}");
    const QString line = program +
                         QStringLiteral(" -o a-long-name-for-the-product.out -c "
                                        "/src/main-file.c   in ") +
                         QDir::currentPath();
    // The whole text: notes first, then the line; the tooltip holds it all.
    QCOMPARE(preview->text(), notes + PreviewLine::Separator + line);
    QCOMPARE(preview->toolTip(), preview->text());
    // The window is no wider for it, and the line is shortened in the middle.
    QVERIFY(form()->minimumSizeHint().width() < 577);
    form()->resize(577, form()->height());
    // Waits until the text is really wider than the label. Otherwise the checks on the shortened
    // text would have nothing to prove.
    QTRY_VERIFY(preview->width() < preview->fontMetrics().horizontalAdvance(preview->text()));
    const QString shown = preview->shownText();
    QVERIFY2(shown.startsWith(notes + PreviewLine::Separator + QStringLiteral("/opt/")),
             qPrintable(shown));
    // Shortened in the middle: the end of the line (where its folder is) stays.
    QVERIFY2(shown.endsWith(line.right(12)), qPrintable(shown));
    // U+2026 is the ellipsis that stands for the part left out.
    QVERIFY(shown.contains(QChar(0x2026)));
    // The shortened text has to fit inside the label's margins, or its end would be cut off after
    // all.
    QVERIFY(preview->fontMetrics().horizontalAdvance(shown) <= preview->contentsRect().width());
    // Wide enough, the whole text shows.
    form()->resize(preview->fontMetrics().horizontalAdvance(preview->text()) + 100,
                   form()->height());
    // The extra 100 pixels make up for what the window needs beside the label, so that the full
    // text fits.
    QTRY_COMPARE(preview->shownText(), preview->text());
    // The tooltip appears over the line.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), preview->mapToGlobal(QPoint(5, 5)));
    // sendEvent() returns what the receiver's handler returned, so true means the label took the
    // tooltip event.
    QVERIFY(QApplication::sendEvent(preview, &help));
}

QTEST_MAIN(TestWindowLayout)
#include "test_windowlayout.moc"
