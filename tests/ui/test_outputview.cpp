/*
 * Drives an OutputView as a program and a user would, by appending text and sending key and mouse
 * events, then compares text, selection, clipboard and scroll bars with fixed expectations. The
 * tests that need a window build a ShownView, wait until it is exposed and turn character cells
 * into pixel positions through it. Text and line counts are compared right after an append, while
 * scroll bar ranges follow from a later update, so those checks spin the event loop with the QTRY
 * macros. The clipboard is shared by the whole process, so tests clear or preset it before they
 * rely on its content.
 */
#include "app/output/outputaccessibility.h"
#include "app/output/outputview.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using Pieces = QList<QByteArray>;

// A shown view of a fixed size, with helpers that find the screen point of a
// character cell.
class ShownView
{
public:
    ShownView()
    {
        // The tests depend on this size: 100 lines must overflow the height, and the long line
        // test uses 400 as an upper bound for the viewport's width.
        view.resize(400, 200);
        view.show();
        view.setFocus();
    }
    // Returns the result instead of checking it here, because a failed QVERIFY only returns from
    // the function it stands in. The test itself has to check it to stop.
    bool exposed() { return QTest::qWaitForWindowExposed(&view); }

    // Rounded up to whole pixels, so a font height of 15.2 gives rows of 16. It has to agree with
    // the row height the view uses, or the points from cell() drift further off with each line.
    int lineHeight() const { return qCeil(QFontMetricsF(view.font()).height()); }
    // The width of one 'M' stands for each column, which holds only for a fixed-pitch font and for
    // characters one cell wide. Left unrounded because it gets multiplied by large column numbers.
    qreal cellWidth() const { return QFontMetricsF(view.font()).horizontalAdvance(u'M'); }
    // The integer division leaves out a line that is cut off at the bottom: a viewport 198 pixels
    // high with rows of 16 gives 12. Tests subtract this from the line count to get the expected
    // vertical maximum.
    int fullyVisibleLines() const { return view.viewport()->height() / lineHeight(); }
    // A point just inside the left part of the cell at line, column, so that a
    // click there puts the caret before that character. 3 is the text's margin.
    QPoint cell(int line, int column) const
    {
        // The horizontal bar counts pixels, so its value is subtracted after the conversion.
        // Rounding happens once, on the whole product: with cells of 7.8 pixels, rounding the
        // width first would be off by about 2000 pixels at column 10001.
        const int x = 3 + qRound(column * cellWidth() + cellWidth() / 4) -
                      view.horizontalScrollBar()->value();
        const int y = (line - view.verticalScrollBar()->value()) * lineHeight() + lineHeight() / 2;
        return {x, y};
    }
    // Sends the key combinations one after the other, each written as QKeySequence text such as
    // "Ctrl+Shift+Right".
    void keys(const QStringList &sequence)
    {
        for (const QString &key : sequence)
            QTest::keySequence(&view, QKeySequence(key));
    }

    OutputView view;
};

class TestOutputView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data by name alone, and runs it
    // once per row. Renaming one of the two means renaming the other.
    void roundTrip_data();
    void roundTrip();
    void setTextReplacesAndClears();
    void clearResetsSelectionAndFollowing();
    void keyboardSelection_data();
    void keyboardSelection();
    void mouseDragSelects();
    void dragBelowTheViewScrolls();
    void shiftClickExtends();
    void doubleClickSelectsWord_data();
    void doubleClickSelectsWord();
    void copyAndSelectAllKeys();
    void contextMenu();
    void moveCaretToEnd();
    void followsEndUntilScrolledUp();
    void coalescesAppends();
    void announcesOnlyOnceTheTextIsRead();
    void longLineScrollsAndSelects();
    void clearForgetsTheLongestLine();
    void millionLines();
};

// Each row gives the pieces to append, the text expected back and the line count, which is the
// number of line ends plus one.
void TestOutputView::roundTrip_data()
{
    // clang-format off
    QTest::addColumn<Pieces>("pieces");
    // appendText gets each piece decoded on its own, so rows that cut a character in two or hold
    // invalid bytes must go through appendUtf8.
    QTest::addColumn<bool>("asText"); // through appendText instead of appendUtf8
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("plain")           << Pieces{"hello ", "world"} << true << u"hello world"_qs << 1;
    // Two line ends make three lines, since the empty line after the last LF counts.
    QTest::newRow("LF")              << Pieces{"a\n", "b\n"} << true << u"a\nb\n"_qs << 3;
    QTest::newRow("CRLF")            << Pieces{"a\r\nb\r\n"} << true << u"a\r\nb\r\n"_qs << 3;
    // The CR arrives before it is known whether an LF follows. The pair must still count as one
    // line end and not as a lone CR.
    QTest::newRow("CRLF split")      << Pieces{"a\r", "\nb"} << false << u"a\r\nb"_qs << 2;
    // A CR without an LF lets the text after it replace the line so far, as progress output
    // expects. The last CR has nothing after it, so "20%" stays.
    QTest::newRow("lone CR")         << Pieces{"10%\r20%\r"} << true << u"20%"_qs << 1;
    // Escape sequences and BEL vanish from the text, while DEL, form feed and vertical tab stay
    // and do not start a new line.
    QTest::newRow("control chars")   << Pieces{"\x1b[1mbold\x1b[0m\x07\x7f\f\v"} << true
                                     << u"bold\x7f\f\v"_qs << 1;
    // U+2028 and U+0085 stay ordinary characters and end no line. The literals are split because a
    // following "b" or "c" would be read as another digit of the hex escape.
    QTest::newRow("separators")      << Pieces{"a\xe2\x80\xa8" "b\xc2\x85" "c"} << true
                                     << u"a\u2028b\u0085c"_qs << 1;
    QTest::newRow("tabs")            << Pieces{"\tx\ty\n"} << true << u"\tx\ty\n"_qs << 2;
    QTest::newRow("non-ASCII")       << Pieces{"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\n\xe4\xb8\xad"}
                                     << true << u"ä€😀\n中"_qs << 2;
    // The euro sign is cut after each of its bytes and the emoji in its middle, so an unfinished
    // character has to be carried from one append to the next.
    QTest::newRow("split UTF-8")     << Pieces{"\xe2", "\x82", "\xac\xf0\x9f", "\x98\x80"} << false
                                     << u"€😀"_qs << 1;
    // Each invalid byte becomes one U+FFFD, and the valid letters between them survive.
    QTest::newRow("invalid bytes")   << Pieces{"a\xff\xfe" "b\xc0\xaf"} << false
                                     << u"a\ufffd\ufffdb\ufffd\ufffd"_qs << 1;
    QTest::newRow("empty pieces")    << Pieces{"", "x", ""} << false << u"x"_qs << 1;
    // clang-format on
}

// What goes in comes out of text(), and select all + copy puts the same text
// on the clipboard, with a CRLF as the one line end it shows as.
void TestOutputView::roundTrip()
{
    QFETCH(Pieces, pieces);
    QFETCH(bool, asText);
    QFETCH(QString, text);
    QFETCH(int, lines);

    ShownView shown;
    QVERIFY(shown.exposed());
    // Counts UTF-8 bytes for both ways of appending. The rows using appendText hold valid UTF-8,
    // so decoding a piece does not change its size in bytes.
    qsizetype bytes = 0;
    for (const QByteArray &piece : pieces) {
        if (asText)
            shown.view.appendText(QString::fromUtf8(piece));
        else
            shown.view.appendUtf8(piece);
        bytes += piece.size();
    }
    QCOMPARE(shown.view.text(), text);
    QCOMPARE(shown.view.lineCount(), lines);
    // length() counts the bytes that came in, not the characters of text(). The "lone CR" row has
    // a length of 8 although its text is the three characters "20%".
    QCOMPARE(shown.view.length(), bytes);

    // Without this, text left by an earlier row or test could satisfy the comparison below.
    QGuiApplication::clipboard()->clear();
    shown.view.selectAll();
    shown.view.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Painting the selection with control characters and wide glyphs must work.
    QVERIFY(!shown.view.grab().isNull());
}

// The view is never shown here, so text, length and line count must be right without a paint or a
// turn of the event loop. An empty text still has one line.
void TestOutputView::setTextReplacesAndClears()
{
    OutputView view;
    view.setText(u"first\nsecond"_qs);
    QCOMPARE(view.lineCount(), 2);
    view.appendText(u" more"_qs);
    QCOMPARE(view.text(), u"first\nsecond more"_qs);
    view.setText(u"x"_qs);
    QCOMPARE(view.text(), u"x"_qs);
    QCOMPARE(view.lineCount(), 1);
    view.setText(QString());
    QCOMPARE(view.text(), QString());
    QCOMPARE(view.length(), 0);
    QCOMPARE(view.lineCount(), 1);
}

void TestOutputView::clearResetsSelectionAndFollowing()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    for (int i = 0; i < 100; ++i)
        shown.view.appendText(u"line %1\n"_qs.arg(i));
    QScrollBar *vertical = shown.view.verticalScrollBar();
    QTRY_VERIFY(vertical->maximum() > 0);
    // triggerAction emits actionTriggered, as scrolling by the user does, which a plain setValue
    // would not.
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
    QVERIFY(!shown.view.followsEnd());
    shown.view.selectAll();

    shown.view.clear();
    QCOMPARE(shown.view.text(), QString());
    QVERIFY(!shown.view.hasSelection());
    QVERIFY(shown.view.followsEnd());
    // Compared without waiting, so clear() has to reset the range itself and not leave it to a
    // later update.
    QCOMPARE(vertical->maximum(), 0);
    shown.view.appendText(u"after\n"_qs);
    QCOMPARE(shown.view.text(), u"after\n"_qs);
}

void TestOutputView::keyboardSelection_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("selected");
    // On "alpha beta\r\ngamma delta\nepsilon", starting at the very start.
    QTest::newRow("shift right")      << QStringList{"Shift+Right", "Shift+Right", "Shift+Right"}
                                      << u"alp"_qs;
    // selectedText() keeps both characters of a CRLF, unlike the clipboard, which gets a single
    // LF.
    QTest::newRow("shift down")       << QStringList{"Shift+Down"} << u"alpha beta\r\n"_qs;
    QTest::newRow("down and right")   << QStringList{"Shift+Down", "Shift+Right", "Shift+Right"}
                                      << u"alpha beta\r\nga"_qs;
    QTest::newRow("shift end")        << QStringList{"Right", "Shift+End"} << u"lpha beta"_qs;
    // Ctrl+Right goes from column 0 to the start of "beta" at column 6. The second step stops at
    // the end of the line, before the CRLF.
    QTest::newRow("word")             << QStringList{"Ctrl+Right", "Ctrl+Shift+Right"} << u"beta"_qs;
    // From the start of the second line one step left crosses the whole CRLF, so the caret never
    // stands between CR and LF.
    QTest::newRow("back over break")  << QStringList{"Down", "Shift+Left"} << u"\r\n"_qs;
    // Ctrl+End leaves the caret at column 7, after "epsilon". One line up, column 7 lies after
    // "gamma d", so the selection begins with "elta".
    QTest::newRow("up keeps column")  << QStringList{"Ctrl+End", "Shift+Up"} << u"elta\nepsilon"_qs;
    QTest::newRow("to document end")  << QStringList{"Down", "Right", "Ctrl+Shift+End"}
                                      << u"amma delta\nepsilon"_qs;
    QTest::newRow("move drops it")    << QStringList{"Shift+Right", "Right"} << QString();
    // There is nowhere to go from the start of the text, so the selection stays empty and must not
    // be reported as one.
    QTest::newRow("left at start")    << QStringList{"Shift+Left", "Shift+Up"} << QString();
    // clang-format on
}

void TestOutputView::keyboardSelection()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, selected);
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"alpha beta\r\ngamma delta\nepsilon"_qs);
    shown.keys(keys);
    QCOMPARE(shown.view.selectedText(), selected);
    QCOMPARE(shown.view.hasSelection(), !selected.isEmpty());
}

void TestOutputView::mouseDragSelects()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"first line\nsecond line\nthird line"_qs);
    QWidget *viewport = shown.view.viewport();
    // Column 6 lies just after "first ", and column 5 of the last line just after "third", so the
    // line between them is selected whole.
    QTest::mousePress(viewport, Qt::LeftButton, {}, shown.cell(0, 6));
    QTest::mouseMove(viewport, shown.cell(1, 3));
    QTest::mouseMove(viewport, shown.cell(2, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.cell(2, 5));
    QCOMPARE(shown.view.selectedText(), u"line\nsecond line\nthird"_qs);

    // Dragging backwards selects the same way.
    QTest::mousePress(viewport, Qt::LeftButton, {}, shown.cell(1, 11));
    // The press at column 11 is at the end of "second line" and also drops the earlier selection.
    // Moving back to column 7 leaves the four letters of "line".
    QTest::mouseMove(viewport, shown.cell(1, 7));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.cell(1, 7));
    QCOMPARE(shown.view.selectedText(), u"line"_qs);
}

static void appendLines(OutputView &view, int from, int count);

void TestOutputView::dragBelowTheViewScrolls()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    appendLines(shown.view, 0, 100);
    QScrollBar *vertical = shown.view.verticalScrollBar();
    QTRY_VERIFY(vertical->maximum() > 0);
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);

    QWidget *viewport = shown.view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, shown.cell(0, 0));
    const QPoint below(10, viewport->height() + 5);
    // The only move sent: the pointer then rests 5 pixels below the viewport, so the scrolling
    // that follows has to come from the view itself while the event loop runs.
    QTest::mouseMove(viewport, below);
    // Held below the view, the selection keeps growing downwards.
    QTRY_VERIFY(vertical->value() >= 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    const int scrolled = vertical->value();
    QTest::qWait(150);
    QCOMPARE(vertical->value(), scrolled); // and stops with the button
    // From the start to the last line in sight.
    const QString selected = shown.view.selectedText();
    QVERIFY(selected.startsWith(u"output line 0\noutput line 1\n"_qs));
    QCOMPARE(selected.count(u'\n'), scrolled + shown.fullyVisibleLines() - 1);
}

void TestOutputView::shiftClickExtends()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"0123456789\nabcdefghij"_qs);
    QWidget *viewport = shown.view.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.cell(0, 8));
    QVERIFY(!shown.view.hasSelection());
    // The first click sets the anchor before the "8". The Shift click and the Shift+Right after it
    // move only the other end.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, shown.cell(1, 2));
    QCOMPARE(shown.view.selectedText(), u"89\nab"_qs);
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Right"_qs));
    QCOMPARE(shown.view.selectedText(), u"89\nabc"_qs);
}

void TestOutputView::doubleClickSelectsWord_data()
{
    // clang-format off
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("word");
    // On "gcc -o foo_bar.o (error: 42)"
    QTest::newRow("first word")    << 1  << u"gcc"_qs;
    // Column 10 is the underscore itself. It counts as part of the word, while the dot at column
    // 14 ends it.
    QTest::newRow("underscore")    << 10 << u"foo_bar"_qs;
    QTest::newRow("punctuation")   << 14 << u"."_qs;
    QTest::newRow("blank run")     << 16 << u" "_qs;
    QTest::newRow("after bracket") << 19 << u"error"_qs;
    QTest::newRow("number")        << 25 << u"42"_qs;
    // The line has 28 characters, so column 40 is beyond it. The last one is taken, and neither
    // the line end nor the next line is included.
    QTest::newRow("past the end")  << 40 << u")"_qs;
    // clang-format on
}

void TestOutputView::doubleClickSelectsWord()
{
    QFETCH(int, column);
    QFETCH(QString, word);
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"first\ngcc -o foo_bar.o (error: 42)\nlast"_qs);
    QTest::mouseDClick(shown.view.viewport(), Qt::LeftButton, {}, shown.cell(1, column));
    QCOMPARE(shown.view.selectedText(), word);
}

void TestOutputView::copyAndSelectAllKeys()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"one\r\ntwo\n"_qs);
    QGuiApplication::clipboard()->setText(u"unchanged"_qs);
    // Copying with nothing selected must leave the clipboard alone instead of emptying it.
    QTest::keySequence(&shown.view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"unchanged"_qs); // nothing selected
    QTest::keySequence(&shown.view, QKeySequence::SelectAll);
    QTest::keySequence(&shown.view, QKeySequence::Copy);
    // A CRLF shows as one line end, and is copied as one.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"one\ntwo\n"_qs);
}

void TestOutputView::contextMenu()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"menu text"_qs);
    // Lets the spy store the menu pointer of the signal as a QVariant, from which value<QMenu *>()
    // reads it below.
    qRegisterMetaType<QMenu *>();
    QSignalSpy spy(&shown.view, &OutputView::contextMenuAboutToShow);
    // The slot runs directly during the emit, so its action is in the menu by the time
    // createContextMenu() returns. It comes last because the signal follows the view's own
    // entries.
    connect(&shown.view, &OutputView::contextMenuAboutToShow, this,
            [](QMenu *menu) { menu->addAction(u"Sto&p"_qs); });

    std::unique_ptr<QMenu> menu = shown.view.createContextMenu();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<QMenu *>(), menu.get());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    // The empty strings are separators. They take up positions too, which makes "Follow the end"
    // number 7 in the checks below; inserting an entry shifts these indexes.
    QCOMPARE(texts,
             (QStringList{u"&Copy"_qs, u"Select &All"_qs, u"&Find…"_qs, QString(),
                          u"Save output as…"_qs, u"C&lear"_qs, QString(), u"Follow the end"_qs,
                          u"Zoom &in"_qs, u"Zoom &out"_qs, u"&Reset zoom"_qs, u"Sto&p"_qs}));
    const QList<QAction *> actions = menu->actions();
    QVERIFY(!actions[0]->isEnabled()); // nothing selected yet
    QVERIFY(actions[7]->isCheckable() && actions[7]->isChecked());

    actions[1]->trigger();
    QCOMPARE(shown.view.selectedText(), u"menu text"_qs);
    // Whether Copy is enabled is checked on a newly built menu. The assignment destroys the first
    // one, so the list taken from it is not used any more.
    menu = shown.view.createContextMenu();
    QVERIFY(menu->actions()[0]->isEnabled());
    QGuiApplication::clipboard()->clear();
    menu->actions()[0]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"menu text"_qs);
}

void TestOutputView::moveCaretToEnd()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    shown.view.setText(u"abc\ndef"_qs);
    shown.view.selectAll();
    // Drops the selection as well as moving the caret. Shift+Left then starts from after the "f".
    shown.view.moveCaretToEnd();
    QVERIFY(!shown.view.hasSelection());
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Left"_qs));
    QCOMPARE(shown.view.selectedText(), u"f"_qs);

    // The caret stays at the end of its line while that line grows, and stays
    // on it when further lines arrive.
    shown.view.moveCaretToEnd();
    // The caret is at the end of "def" and has to move along behind "gh". The LF that comes next
    // ends that line, and the caret must not follow onto "next".
    shown.view.appendText(u"gh"_qs);
    shown.view.appendText(u"\nnext"_qs);
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Home"_qs));
    QCOMPARE(shown.view.selectedText(), u"defgh"_qs);
}

// Appends the whole batch in one call, numbered from `from` up to from + count - 1. Each line ends
// in LF, so the view then shows one more, empty, line: 200 lines appended to an empty view give a
// line count of 201.
static void appendLines(OutputView &view, int from, int count)
{
    QByteArray bytes;
    for (int i = from; i < from + count; ++i)
        bytes += "output line " + QByteArray::number(i) + '\n';
    view.appendUtf8(bytes);
}

void TestOutputView::followsEndUntilScrolledUp()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    QScrollBar *vertical = shown.view.verticalScrollBar();
    appendLines(shown.view, 0, 200);
    // The vertical bar counts lines, and its maximum is the top line at which the last one is just
    // fully in sight.
    QTRY_COMPARE(vertical->maximum(), 201 - shown.fullyVisibleLines());
    QCOMPARE(vertical->value(), vertical->maximum());
    QVERIFY(shown.view.followsEnd());

    // The user scrolls up: new output no longer moves the view.
    vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int readingAt = vertical->value();
    QVERIFY(readingAt < vertical->maximum());
    QVERIFY(!shown.view.followsEnd());
    appendLines(shown.view, 200, 100);
    QTRY_COMPARE(vertical->maximum(), 301 - shown.fullyVisibleLines());
    // Checked only after the range has grown, since before that update an unchanged position would
    // prove nothing.
    QCOMPARE(vertical->value(), readingAt);
    QVERIFY(!shown.view.followsEnd());

    // Back at the bottom it follows again.
    vertical->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(shown.view.followsEnd());
    appendLines(shown.view, 300, 100);
    QTRY_COMPARE(vertical->maximum(), 401 - shown.fullyVisibleLines());
    QCOMPARE(vertical->value(), vertical->maximum());

    // A resize keeps the end in sight while following.
    shown.view.resize(400, 120);
    // The macro evaluates both sides again on each try, so the visible lines are counted with the
    // new height.
    QTRY_COMPARE(vertical->maximum(), 401 - shown.fullyVisibleLines());
    QCOMPARE(vertical->value(), vertical->maximum());
}

void TestOutputView::coalescesAppends()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    QScrollBar *vertical = shown.view.verticalScrollBar();
    QSignalSpy ranges(vertical, &QScrollBar::rangeChanged);
    // The loop never returns to the event loop, so an update put off by the first append cannot
    // run before the last one.
    for (int i = 0; i < 300; ++i)
        appendLines(shown.view, i, 1);
    // Nothing is updated while the appends run; one update follows them.
    QCOMPARE(ranges.count(), 0);
    QVERIFY(shown.view.hasPendingUpdate());
    QTRY_VERIFY(!shown.view.hasPendingUpdate());
    QCOMPARE(vertical->maximum(), 301 - shown.fullyVisibleLines());
    QCOMPARE(ranges.count(), 1);
}

void TestOutputView::announcesOnlyOnceTheTextIsRead()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    if (QAccessible::isActive())
        QSKIP("an accessibility bridge is active here");
    // Qt builds the view's accessible interface by itself for every
    // accessibility event of the view, a name set among them: that it exists
    // does not mean anybody reads the text.
    shown.view.setAccessibleName(QStringLiteral("Run output"));
    QVERIFY(QAccessible::queryAccessibleInterface(&shown.view));
    // Found by type among the view's child objects, so it has to be a child of the view by the
    // time an interface was asked for.
    auto *accessibility = shown.view.findChild<OutputAccessibility *>();
    QVERIFY(accessibility);
    appendLines(shown.view, 0, 3);
    // Waiting for the update first makes the next check meaningful: nothing is pending even after
    // the new lines were processed, not merely because it is too early.
    QTRY_VERIFY(!shown.view.hasPendingUpdate());
    QVERIFY(!accessibility->hasPendingAnnouncement());

    // A reader asks for the text: from then on, new output is told.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&shown.view);
    // Calling textInterface() is itself the step that turns announcements on. The query alone was
    // already made above and did not.
    QVERIFY(iface && iface->textInterface());
    appendLines(shown.view, 3, 3);
    QTRY_VERIFY(accessibility->hasPendingAnnouncement());
}

void TestOutputView::longLineScrollsAndSelects()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    // Long enough to be laid out in windows of columns.
    QByteArray line;
    // Gives 20000 characters: "c" at even columns and a digit at odd ones, so that neighbouring
    // columns can be told apart.
    for (int i = 0; i < 10000; ++i)
        line += "c" + QByteArray::number(i % 10);
    shown.view.appendUtf8(QByteArray("short\n" + line + "\x1b\n"));
    QScrollBar *horizontal = shown.view.horizontalScrollBar();
    // 400 is the width of the whole view, so the viewport is no wider than that.
    QTRY_VERIFY(horizontal->maximum() > 20001 * shown.cellWidth() - 400);

    QTest::keySequence(&shown.view, QKeySequence(u"Down"_qs));
    QTest::keySequence(&shown.view, QKeySequence(u"End"_qs));
    QVERIFY(horizontal->value() > 19000 * shown.cellWidth()); // the caret is in sight
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Home"_qs));
    // The ESC that begins an escape sequence cut off by the line end is consumed.
    QCOMPARE(shown.view.selectedText(), QString::fromLatin1(line));

    // A click in the middle of the line hits the column shown there.
    horizontal->setValue(qRound(10000 * shown.cellWidth()));
    // Column 10001 is odd and holds the digit of i = 5000, which is 0. The two steps right
    // therefore select "0c"; a hit one column off would give a "c" first.
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, shown.cell(1, 10001));
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Right"_qs));
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Right"_qs));
    QCOMPARE(shown.view.selectedText(), QString::fromLatin1(line.mid(10001, 2)));
    QVERIFY(!shown.view.grab().isNull());
}

// The horizontal range is the text's own: after Clear the lines of an
// earlier run no longer widen it.
void TestOutputView::clearForgetsTheLongestLine()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    QScrollBar *horizontal = shown.view.horizontalScrollBar();
    shown.view.appendUtf8(QByteArray(QByteArray(30000, 'w') + "\n"));
    QTRY_VERIFY(horizontal->maximum() > 29000 * shown.cellWidth());
    // Scrolls to the far right, so that after clear() the position has to return to 0 and not just
    // the range.
    horizontal->setValue(horizontal->maximum());
    QTRY_VERIFY(!shown.view.hasPendingUpdate());
    shown.view.clear();
    shown.view.appendUtf8("short\n");
    QTRY_VERIFY(!shown.view.hasPendingUpdate());
    QTest::qWait(50); // paints that could widen the range again
    QTRY_VERIFY(!shown.view.hasPendingUpdate());
    QCOMPARE(horizontal->maximum(), 0);
    QCOMPARE(horizontal->value(), 0);
}

void TestOutputView::millionLines()
{
    ShownView shown;
    QVERIFY(shown.exposed());
    for (int i = 0; i < 1000000; i += 10000)
        appendLines(shown.view, i, 10000);
    // Known at once, without waiting for the update: 100 batches of 10000 lines plus the empty
    // last line.
    QCOMPARE(shown.view.lineCount(), 1000001);
    QScrollBar *vertical = shown.view.verticalScrollBar();
    QTRY_COMPARE(vertical->maximum(), 1000001 - shown.fullyVisibleLines());
    QCOMPARE(vertical->value(), vertical->maximum());

    // The last line before the empty one at the end holds the last number.
    QTest::keySequence(&shown.view, QKeySequence(u"Ctrl+End"_qs));
    QTest::keySequence(&shown.view, QKeySequence(u"Shift+Up"_qs));
    QCOMPARE(shown.view.selectedText(), u"output line 999999\n"_qs);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in a source file, and it must come after that class.
QTEST_MAIN(TestOutputView)
#include "test_outputview.moc"
