// The output view as a pane: find bar, terminal colours and carriage
// returns as shown, save, follow the end, zoom. On the real widget, with key
// and mouse events; file dialogs and message boxes answered by the scripted
// toolkit.

#include "app/output/frmexec.h"
#include "app/output/outputfindbar.h"
#include "app/output/outputview.h"
#include "app/output/terminalcolors.h"
#include "app/run/execution.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ShownView
{
    ShownView()
    {
        view.resize(500, 240);
        view.show();
        view.setFocus();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&view); }
    OutputFindBar *bar() const { return view.findBar(); }
    QString count() const { return bar()->count(); }
    OutputPosition currentMatch() const
    {
        const qsizetype index = view.currentMatch();
        if (index < 0)
            return {-1, -1};
        return {view.search().at(index).line, view.search().at(index).column};
    }
    QString note() const { return bar()->note(); }
    void typeInBar(const QString &text) { QTest::keyClicks(bar()->patternEdit(), text); }
    void keyInBar(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(bar()->patternEdit(), key, modifiers);
    }
    // The number of viewport pixels that are about this colour.
    int pixelsOf(const QColor &color)
    {
        const QImage image = view.viewport()->grab().toImage();
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - color.red()) < 24 && qAbs(c.green() - color.green()) < 24 &&
                    qAbs(c.blue() - color.blue()) < 24)
                    ++found;
            }
        }
        return found;
    }

    OutputView view;
};

const QByteArray Log = "gcc -c a.c\n"
                       "a.c:1:5: error: expected ';'\n"
                       "a.c:2:1: warning: unused\n"
                       "a.c:9:9: Error: again\n"
                       "make: *** [all] ERROR 1\n";

} // namespace

class TestOutputPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findIsIncrementalAndWraps();
    void findCaseAndExpression();
    void findMatchesArrivingOutput();
    void findHighlightsVisibleMatches();
    void findDuringARun();
    void findBarFitsTheNarrowWindow();
    void findBarControlsStayPut();
    void firstMatchWhileTypingIsNoWrap();
    void slowExpressionLeavesTheWindowFree();
    void coloursAreShown_data();
    void coloursAreShown();
    void coloursStayReadable();
    void carriageReturnOverwrites();
    void saveOutput();
    void saveOutputFailureIsShown();
    void followTheEnd();
    void zoomIsRemembered();

private:
    QTemporaryDir m_settings;
};

void TestOutputPane::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings().clear();
}

void TestOutputPane::findIsIncrementalAndWraps()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8(Log);
    QTest::keyClick(&shown.view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(shown.bar()->isVisible());
    QTRY_VERIFY(shown.bar()->patternEdit()->hasFocus());

    // Each letter narrows the search; the first match is selected at once.
    shown.typeInBar(u"e"_qs);
    QVERIFY(shown.view.hasSelection());
    shown.typeInBar(u"rro"_qs);
    QCOMPARE(shown.count(), u"1 of 3"_qs);
    QCOMPARE(shown.view.selectedText(), u"erro"_qs);
    shown.typeInBar(u"r"_qs);
    QCOMPARE(shown.count(), u"1 of 3"_qs);
    QCOMPARE(shown.currentMatch(), (OutputPosition{1, 9}));

    shown.keyInBar(Qt::Key_Return);
    QCOMPARE(shown.count(), u"2 of 3"_qs);
    QCOMPARE(shown.currentMatch(), (OutputPosition{3, 9}));
    QTest::keyClick(&shown.view, Qt::Key_F3);
    QCOMPARE(shown.count(), u"3 of 3"_qs);
    QCOMPARE(shown.currentMatch(), (OutputPosition{4, 16}));
    QVERIFY(shown.note().isEmpty());
    shown.keyInBar(Qt::Key_F3);
    QCOMPARE(shown.count(), u"1 of 3"_qs);
    QCOMPARE(shown.note(), u"Wrapped to the top"_qs);
    shown.keyInBar(Qt::Key_Return);
    QCOMPARE(shown.count(), u"2 of 3"_qs);
    QVERIFY(shown.note().isEmpty());
    shown.keyInBar(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shown.count(), u"1 of 3"_qs);
    shown.keyInBar(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shown.count(), u"3 of 3"_qs);
    QCOMPARE(shown.note(), u"Wrapped to the bottom"_qs);
    QTest::keyClick(&shown.view, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(shown.count(), u"2 of 3"_qs);
    QVERIFY(shown.note().isEmpty());

    shown.keyInBar(Qt::Key_Escape);
    QVERIFY(!shown.bar()->isVisible());
    QTRY_VERIFY(shown.view.hasFocus());
    // Opened again, the bar holds the selected match, selected for typing over.
    QTest::keyClick(&shown.view, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(shown.bar()->patternEdit()->selectedText(), u"Error"_qs);
}

void TestOutputPane::findCaseAndExpression()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8(Log);
    shown.view.openFind();
    shown.typeInBar(u"error"_qs);
    QCOMPARE(shown.count(), u"1 of 3"_qs);
    QTest::mouseClick(shown.bar()->caseBox(), Qt::LeftButton);
    QVERIFY(shown.bar()->caseBox()->isChecked());
    QCOMPARE(shown.count(), u"1 of 1"_qs);
    QCOMPARE(shown.view.selectedText(), u"error"_qs);

    QTest::mouseClick(shown.bar()->expressionBox(), Qt::LeftButton);
    shown.bar()->patternEdit()->clear();
    // Expressions are searched on another thread: their answers may take a
    // turn of the event loop.
    shown.typeInBar(u"\\d:\\d"_qs);
    QTRY_COMPARE(shown.count(), u"1 of 3"_qs);
    QCOMPARE(shown.view.selectedText(), u"1:5"_qs);
    QTest::mouseClick(shown.bar()->caseBox(), Qt::LeftButton);
    shown.bar()->patternEdit()->clear();
    shown.typeInBar(u"^[A-Z]\\w*"_qs); // any case: every line's first word
    QTRY_COMPARE(shown.count(), u"1 of 5"_qs);

    shown.typeInBar(u"("_qs);
    QVERIFY(shown.count().isEmpty());
    QVERIFY(!shown.note().isEmpty()); // what is wrong with the expression

    // Esc closes the bar from its check boxes too.
    shown.bar()->caseBox()->setFocus();
    QTest::keyClick(shown.bar()->caseBox(), Qt::Key_Escape);
    QVERIFY(!shown.bar()->isVisible());
}

// Matches that arrive while the bar is open are counted and highlighted;
// the first one is selected.
void TestOutputPane::findMatchesArrivingOutput()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8("[ 10%] building\n");
    shown.view.openFind();
    shown.typeInBar(u"warning"_qs);
    QCOMPARE(shown.count(), u"No matches"_qs);
    shown.view.appendUtf8("a.c:1: warn");
    shown.view.appendUtf8("ing: x\n[ 50%] building\n");
    QTRY_COMPARE(shown.count(), u"1 of 1"_qs);
    QCOMPARE(shown.view.selectedText(), u"warning"_qs);
    for (int i = 0; i < 3000; ++i)
        shown.view.appendUtf8(QByteArray("b.c:" + QByteArray::number(i) + ": warning: y\n"));
    QTRY_COMPARE(shown.count(), u"1 of 3001"_qs);
    shown.keyInBar(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shown.count(), u"3001 of 3001"_qs);
    QCOMPARE(shown.view.selectedText(), u"warning"_qs);
    // Cleared, the output has no matches until new ones come.
    shown.view.clear();
    QCOMPARE(shown.count(), u"No matches"_qs);
    shown.view.appendUtf8("late warning\n");
    QTRY_COMPARE(shown.count(), u"1 of 1"_qs);
}

void TestOutputPane::findHighlightsVisibleMatches()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    const QColor current(0xff, 0x96, 0x32);
    const QColor other(0xff, 0xe0, 0x66);
    shown.view.appendUtf8(Log);
    QCOMPARE(shown.pixelsOf(current), 0);
    shown.view.openFind();
    shown.typeInBar(u"a.c"_qs);
    QCOMPARE(shown.count(), u"1 of 4"_qs);
    QTRY_VERIFY(shown.pixelsOf(other) > 0);
    // The selection is painted over the current match; dropped, it shows.
    QCOMPARE(shown.pixelsOf(current), 0);
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(shown.pixelsOf(current) > 0);
    shown.keyInBar(Qt::Key_Escape);
    QTRY_COMPARE(shown.pixelsOf(other), 0);
}

// Through the runner: a child that prints a coloured match, waits, and
// prints another. The view shows and searches the text; Output() keeps the
// bytes as they came.
void TestOutputPane::findDuringARun()
{
    ScriptedToolkit toolkit;
    Execution runner;
    runner.Show();
    OutputView &view = *runner.form()->txtOutput;
    QVERIFY(QTest::qWaitForWindowExposed(runner.form()));
    view.openFind();
    QTest::keyClicks(view.findBar()->patternEdit(), u"warning"_qs);
    QCOMPARE(view.findBar()->count(), u"No matches"_qs);
    const QByteArray first = "a.c:1: \x1b[01;35m\x1b[Kwarning:\x1b[m\x1b[K x\n";
    const QByteArray second = "b.c:2: warning: y\n";
    const QString line = QStringLiteral(KESTRUNE_TEST_CHILD) + u" hex "_qs +
                         QString::fromLatin1(first.toHex()) + u" sleep 300 hex "_qs +
                         QString::fromLatin1(second.toHex());
    QVERIFY(runner.Execute(line));
    QTRY_COMPARE_WITH_TIMEOUT(view.findBar()->count(), u"1 of 1"_qs, 5000);
    QCOMPARE(view.selectedText(), u"warning"_qs);
    QVERIFY(runner.Running());
    QTRY_COMPARE_WITH_TIMEOUT(view.findBar()->count(), u"1 of 2"_qs, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!runner.Running(), 5000);
    QCOMPARE(runner.Output(), QString::fromLatin1(first + second));
    QVERIFY(!view.text().contains(u'\x1b'));
    QVERIFY(view.text().contains(u"a.c:1: warning: x\nb.c:2: warning: y\n"_qs));
    // Cleared, the window forgets the output; Output() does not.
    runner.Clear();
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(runner.Output(), QString::fromLatin1(first + second));
}

void TestOutputPane::findBarFitsTheNarrowWindow()
{
    // The output window opens 517 pixels wide: the pattern must stay usable
    // there even with a count and a wrap note beside it.
    ShownView shown;
    shown.view.resize(517, 240);
    QVERIFY(shown.exposed());
    shown.view.appendUtf8(Log);
    QTest::keyClick(&shown.view, Qt::Key_F, Qt::ControlModifier);
    shown.typeInBar(u"error"_qs);
    shown.keyInBar(Qt::Key_F3);
    shown.keyInBar(Qt::Key_F3);
    shown.keyInBar(Qt::Key_F3);
    QCOMPARE(shown.note(), u"Wrapped to the top"_qs);
    QLineEdit *pattern = shown.bar()->patternEdit();
    QTRY_VERIFY(pattern->width() >=
                pattern->fontMetrics().averageCharWidth() * OutputFindBar::MinimumPatternChars);
    const auto *count = shown.bar()->findChild<QLabel *>(u"findCount"_qs);
    QTRY_VERIFY(count->width() >= count->sizeHint().width());
    QVERIFY(shown.bar()->geometry().right() <= shown.view.width());
}

// The count and the note change as the search goes on; the controls keep
// their places, so that the mouse finds them where they were.
void TestOutputPane::findBarControlsStayPut()
{
    ShownView shown;
    shown.view.resize(517, 240);
    QVERIFY(shown.exposed());
    shown.view.appendUtf8(Log);
    shown.view.openFind();
    auto places = [&] {
        QList<QRect> rects;
        for (const char *name : {"findText", "findPrevious", "findNext", "findCase",
                                 "findExpression", "findCount", "findClose"})
            rects.append(shown.bar()->findChild<QWidget *>(QString::fromLatin1(name))->geometry());
        return rects;
    };
    shown.typeInBar(u"zzz"_qs);
    QCOMPARE(shown.count(), u"No matches"_qs);
    QTRY_VERIFY(shown.bar()->findChild<QWidget *>(u"findCount"_qs)->width() > 0);
    const QList<QRect> before = places();
    shown.bar()->patternEdit()->clear();
    shown.typeInBar(u"a"_qs);
    QVERIFY(shown.count().startsWith(u"1 of "_qs));
    QTest::qWait(0); // the layout follows the label's new text
    QCOMPARE(places(), before);
    shown.bar()->patternEdit()->clear();
    shown.typeInBar(u"gcc"_qs);
    shown.keyInBar(Qt::Key_F3);
    QCOMPARE(shown.note(), u"Wrapped to the top"_qs);
    QTest::qWait(0);
    QCOMPARE(places(), before);
}

// Typing finds the first match from the caret on, and the top when there
// is none below: that is where a new search starts, not a wrap.
void TestOutputPane::firstMatchWhileTypingIsNoWrap()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8(Log);
    // The caret at the end: the only "gcc" is above it.
    QTest::keyClick(&shown.view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&shown.view, Qt::Key_F, Qt::ControlModifier);
    shown.typeInBar(u"gcc"_qs);
    QCOMPARE(shown.count(), u"1 of 1"_qs);
    QCOMPARE(shown.currentMatch(), (OutputPosition{0, 0}));
    QVERIFY(shown.note().isEmpty());
    // Stepping past the last match is a wrap, and says so.
    shown.keyInBar(Qt::Key_F3);
    QCOMPARE(shown.note(), u"Wrapped to the top"_qs);
}

// An expression that back-tracks for a long time on every line is searched
// away from the window: typing it is answered at once with "Searching…",
// the matches come later, and a line on which PCRE2 gave up is named once.
void TestOutputPane::slowExpressionLeavesTheWindowFree()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    const QByteArray hopeless = QByteArray(30, 'a') + "b\n";
    shown.view.appendUtf8(QByteArray("aaa\n" + hopeless + hopeless + hopeless + "x aa\n"));
    shown.view.openFind();
    QTest::mouseClick(shown.bar()->expressionBox(), Qt::LeftButton);
    shown.typeInBar(u"(a+)+$"_qs);
    QCOMPARE(shown.count(), u"Searching…"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), u"1 of 2"_qs, 30000);
    QCOMPARE(shown.note(), u"Too complex on line 2: matches may be missing"_qs);
    QCOMPARE(shown.view.selectedText(), u"aaa"_qs);
}

void TestOutputPane::coloursAreShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red") << QByteArray("\x1b[31mRED RED\x1b[0m plain") << u"RED RED plain"_qs
                         << QColor(0xcd, 0, 0);
    QTest::newRow("bright blue") << QByteArray("\x1b[94mBLUE BLUE") << u"BLUE BLUE"_qs
                                 << QColor(0x5c, 0x5c, 0xff);
    QTest::newRow("256") << QByteArray("\x1b[38;5;196mWWWW\x1b[m") << u"WWWW"_qs
                         << QColor(255, 0, 0);
    QTest::newRow("24-bit") << QByteArray("\x1b[38;2;0;0;160mMMMM") << u"MMMM"_qs
                            << QColor(0, 0, 160);
    QTest::newRow("background") << QByteArray("\x1b[42m    \x1b[49m") << u"    "_qs
                                << QColor(0, 0xcd, 0);
    QTest::newRow("colour goes on in the next line")
        << QByteArray("\x1b[35mfirst\nsecond\x1b[m") << u"first\nsecond"_qs
        << QColor(0xcd, 0, 0xcd);
}

void TestOutputPane::coloursAreShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    ShownView shown;
    QVERIFY(shown.exposed());
    QTRY_COMPARE(shown.pixelsOf(color), 0);
    shown.view.appendUtf8(bytes);
    QCOMPARE(shown.view.text(), text);
    QTRY_VERIFY(shown.pixelsOf(color) > 0);
    // Copy gives the text without the escapes.
    shown.view.selectAll();
    QTest::keyClick(&shown.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestOutputPane::coloursStayReadable()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Button);
    for (int index = 0; index < 256; ++index) {
        const QColor asked = TerminalColors::color(TerminalColor::palette(index));
        const QColor shown = TerminalColors::readable(asked, window);
        QVERIFY2(TerminalColors::contrast(shown, window) >= TerminalColors::MinimumContrast,
                 qPrintable(QString::number(index)));
    }
    // Readable colours are left alone.
    QCOMPARE(TerminalColors::readable(Qt::black, Qt::white), QColor(Qt::black));
}

// A lone CR overwrites the line, as a terminal shows it; CRLF ends a line.
void TestOutputPane::carriageReturnOverwrites()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8("downloading  10%\r");
    shown.view.appendUtf8("downloading  55%\rdownloading 100%\r");
    shown.view.appendUtf8("\ndone\r\nnext\rN");
    QCOMPARE(shown.view.lineCount(), 3);
    QCOMPARE(shown.view.text(), u"downloading 100%\r\ndone\r\nNext"_qs);
    QTest::keyClick(&shown.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&shown.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"downloading 100%\ndone\nNext"_qs);
    // The caret moves over what is shown.
    QTest::keyClick(&shown.view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&shown.view, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(shown.view.selectedText(), u"downloading 100%"_qs);
}

void TestOutputPane::saveOutput()
{
    ScriptedToolkit toolkit;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"build.log"_qs);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents, longer than the new\n"));
    old.close();
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8("\x1b[31merror\x1b[m: x\r\nplain\r\n50%\r100%\n\xc3\xa4\n");
    toolkit.answerDialog(path);
    std::unique_ptr<QMenu> menu = shown.view.createContextMenu();
    QAction *save = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Save output as…"_qs)
            save = action;
    }
    QVERIFY(save);
    save->trigger();
    QCOMPARE(toolkit.calls().size(), 1);
    QCOMPARE(toolkit.calls().first().dialogKind, FileDialogKind::Save);
    QVERIFY(toolkit.calls().first().settings.overwritePrompt);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // What is shown: a CRLF is one line end, written as "\n".
    QCOMPARE(saved.readAll(), QByteArray("error: x\nplain\n100%\n\xc3\xa4\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"build.log"_qs});
}

void TestOutputPane::saveOutputFailureIsShown()
{
    ScriptedToolkit toolkit;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.appendUtf8("text\n");
    const QString path = dir.filePath(u"missing/out.txt"_qs);
    toolkit.answerDialog(path);
    QTest::keyClick(&shown.view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(toolkit.calls().size(), 2);
    const ScriptedToolkit::Call &message = toolkit.calls().last();
    QCOMPARE(message.kind, ScriptedToolkit::Kind::Message);
    QCOMPARE(message.icon, MsgIcon::Critical);
    QVERIFY2(message.text.contains(u"out.txt"_qs), qPrintable(message.text));
    QVERIFY(!QFile::exists(path));
}

void TestOutputPane::followTheEnd()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    QByteArray lines;
    for (int i = 0; i < 500; ++i)
        lines += "line " + QByteArray::number(i) + '\n';
    shown.view.appendUtf8(lines);
    QScrollBar *vertical = shown.view.verticalScrollBar();
    QTRY_COMPARE(vertical->value(), vertical->maximum());
    QVERIFY(shown.view.followsEnd());
    auto followAction = [&](QMenu &menu) -> QAction * {
        for (QAction *action : menu.actions()) {
            if (action->text() == u"Follow the end"_qs)
                return action;
        }
        return nullptr;
    };
    std::unique_ptr<QMenu> menu = shown.view.createContextMenu();
    QVERIFY(followAction(*menu)->isChecked());

    // Scrolling up stops following: new lines do not move the view.
    QTest::keyClick(&shown.view, Qt::Key_PageUp);
    QTest::keyClick(&shown.view, Qt::Key_PageUp);
    QVERIFY(!shown.view.followsEnd());
    const int kept = vertical->value();
    shown.view.appendUtf8(lines);
    QTRY_VERIFY(vertical->maximum() > 900);
    QCOMPARE(vertical->value(), kept);
    menu = shown.view.createContextMenu();
    QVERIFY(!followAction(*menu)->isChecked());

    // Ctrl+End follows again.
    QTest::keyClick(&shown.view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(shown.view.followsEnd());
    QCOMPARE(vertical->value(), vertical->maximum());
    shown.view.appendUtf8(lines);
    QTRY_VERIFY(vertical->maximum() > 1400);
    QCOMPARE(vertical->value(), vertical->maximum());

    // The menu item turns following off and on.
    menu = shown.view.createContextMenu();
    followAction(*menu)->trigger();
    QVERIFY(!shown.view.followsEnd());
    vertical->setValue(10);
    menu = shown.view.createContextMenu();
    followAction(*menu)->trigger();
    QVERIFY(shown.view.followsEnd());
    QCOMPARE(vertical->value(), vertical->maximum());
}

void TestOutputPane::zoomIsRemembered()
{
    qreal standard = 0;
    {
        ShownView shown;
        QVERIFY(shown.exposed());
        standard = shown.view.font().pointSizeF();
        QTest::keyClick(&shown.view, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(&shown.view, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(shown.view.font().pointSizeF(), standard + 2);
        QTest::keyClick(&shown.view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(shown.view.font().pointSizeF(), standard + 1);
    }
    {
        ShownView again; // a new window, as at the next start
        QCOMPARE(again.view.font().pointSizeF(), standard + 1);
        QTest::keyClick(&again.view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(again.view.font().pointSizeF(), standard);
    }
    ShownView last;
    QCOMPARE(last.view.font().pointSizeF(), standard);
}

QTEST_MAIN(TestOutputPane)
#include "test_outputpane.moc"
