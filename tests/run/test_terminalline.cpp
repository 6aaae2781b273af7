// What a line of terminal output shows: SGR styles, carriage return,
// erase, and every other escape consumed; the same parsing streaming
// (OutputBuffer across appends, EscapeStripper across pieces).

#include "core/run/escapestripper.h"
#include "core/run/outputbuffer.h"
#include "core/run/terminalline.h"

#include <QTest>

using Pieces = QList<QByteArray>;
// Needed so that a style can be stored in a test table: addColumn and QFETCH keep their values as
// QVariant.
Q_DECLARE_METATYPE(TerminalStyle)

namespace {

// Leaves the background at its default. A default-constructed colour gives a style that differs
// from the default in its weight alone, as the "bold" row needs.
TerminalStyle fg(TerminalColor color, bool bold = false)
{
    TerminalStyle style;
    style.foreground = color;
    style.bold = bold;
    return style;
}

TerminalStyle bg(TerminalColor color)
{
    TerminalStyle style;
    style.background = color;
    return style;
}

TerminalColor pal(int index)
{
    return TerminalColor::palette(index);
}

} // namespace

// The first tests give single lines to TerminalLine, the next ones feed an OutputBuffer that must
// carry styles from line to line, and the last one runs the same kinds of sequences through
// EscapeStripper.
class TestTerminalLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sgrForms_data();
    void sgrForms();
    void shownText_data();
    void shownText();
    void spansFollowOverwrites();
    void styleCarriesAcrossLinesAndAppends();
    void changeWithoutReset();
    void stripperAtEverySplit();
};

// The style of the "x" after the sequence, starting from bold red where
// that shows what a sequence leaves alone.
void TestTerminalLine::sgrForms_data()
{
    // Holds just the parameters; sgrForms puts the "ESC [" before them and the "m" after them.
    QTest::addColumn<QByteArray>("sgr");
    QTest::addColumn<bool>("fromBoldRed");
    QTest::addColumn<TerminalStyle>("style");

    // The digit is appended to the prefix of its group: for i = 3, "33" and "43" mean palette
    // colour 3, while "93" and "103" mean its bright form, 8 + 3 = 11.
    for (int i = 0; i < 8; ++i) {
        QTest::addRow("fg %d", i) << "3" + QByteArray::number(i) << false << fg(pal(i));
        QTest::addRow("bright fg %d", i) << "9" + QByteArray::number(i) << false << fg(pal(8 + i));
        QTest::addRow("bg %d", i) << "4" + QByteArray::number(i) << false << bg(pal(i));
        QTest::addRow("bright bg %d", i) << "10" + QByteArray::number(i) << false << bg(pal(8 + i));
    }
    QTest::newRow("256 fg") << QByteArray("38;5;208") << false << fg(pal(208));
    QTest::newRow("256 fg, colons") << QByteArray("38:5:42") << false << fg(pal(42));
    QTest::newRow("256 bg") << QByteArray("48;5;17") << false << bg(pal(17));
    QTest::newRow("24-bit fg") << QByteArray("38;2;1;2;3") << false
                               << fg(TerminalColor::rgb(1, 2, 3));
    // In the colon form a field for the colour space stands between the 2 and the red value. It is
    // empty here and must not be counted as red.
    QTest::newRow("24-bit fg, colons")
        << QByteArray("38:2::10:20:30") << false << fg(TerminalColor::rgb(10, 20, 30));
    QTest::newRow("24-bit bg") << QByteArray("48;2;255;128;0") << false
                               << bg(TerminalColor::rgb(255, 128, 0));
    QTest::newRow("bold") << QByteArray("1") << false << fg(TerminalColor(), true);
    // Parameters may have leading zeros: "01" is 1.
    QTest::newRow("bold and colour") << QByteArray("01;35") << false << fg(pal(5), true);
    QTest::newRow("reset") << QByteArray("0") << true << TerminalStyle();
    // A sequence without parameters counts as 0, a full reset.
    QTest::newRow("empty resets") << QByteArray() << true << TerminalStyle();
    // Takes away the bold and must leave the red.
    QTest::newRow("normal weight") << QByteArray("22") << true << fg(pal(1));
    QTest::newRow("default fg") << QByteArray("39") << true << fg(TerminalColor(), true);
    QTest::newRow("default bg keeps fg") << QByteArray("49") << true << fg(pal(1), true);
    // Attributes that TerminalStyle does not show are skipped without touching colour or weight.
    QTest::newRow("italic ignored") << QByteArray("3;4") << true << fg(pal(1), true);
    // Parameters take effect from left to right: bold and red go first, then green is set.
    QTest::newRow("reset then colour") << QByteArray("0;32") << true << fg(pal(2));
    // Green and blue are missing, so the incomplete colour is dropped as a whole and the style
    // stays bold red.
    QTest::newRow("cut-off 24-bit") << QByteArray("38;2;1") << true << fg(pal(1), true);
}

void TestTerminalLine::sgrForms()
{
    QFETCH(QByteArray, sgr);
    QFETCH(bool, fromBoldRed);
    QFETCH(TerminalStyle, style);
    const TerminalStyle start = fromBoldRed ? fg(pal(1), true) : TerminalStyle();
    const QByteArray raw = "\x1b[" + sgr + "mx";
    const TerminalLine::Shown shown = TerminalLine::show(raw, start);
    QCOMPARE(shown.text, u"x"_qs);
    // Text in the default style has no span at all, so a reader must treat the gaps between spans
    // as default.
    if (style.isDefault()) {
        QVERIFY(shown.spans.empty());
    } else {
        QCOMPARE(shown.spans.size(), size_t(1));
        QCOMPARE(shown.spans[0].start, 0);
        QCOMPARE(shown.spans[0].length, 1);
        QVERIFY(shown.spans[0].style == style);
    }
    QVERIFY(shown.endStyle == style);
    // endStyle works out the style after the line without building the text, and has to agree with
    // what show reports for the same bytes.
    QVERIFY(TerminalLine::endStyle(raw, start) == style);
}

void TestTerminalLine::shownText_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("hello") << u"hello"_qs;
    // Movements are swallowed, not carried out: the "3C" before the d inserts no blanks.
    QTest::newRow("cursor movement") << QByteArray("a\x1b[2Ab\x1b[10;5Hc\x1b[3Cd") << u"abcd"_qs;
    QTest::newRow("private modes") << QByteArray("\x1b[?25la\x1b[?1049h") << u"a"_qs;
    QTest::newRow("title, BEL") << QByteArray("\x1b]0;make: building\x07ok") << u"ok"_qs;
    QTest::newRow("title, ST") << QByteArray("\x1b]2;t\x1b\\ok") << u"ok"_qs;
    QTest::newRow("hyperlink") << QByteArray(
                                      "see \x1b]8;;https://example.org/\x1b\\docs\x1b]8;;\x1b\\.")
                               << u"see docs."_qs;
    QTest::newRow("device control") << QByteArray("a\x1bPq#0;2;0;0;0\x1b\\b") << u"ab"_qs;
    // The literal is split because a hex escape takes in all hex digits that follow: "\x1b7c"
    // would be read as one character.
    QTest::newRow("charset and keypad") << QByteArray("\x1b(Ba\x1b=b\x1b"
                                                      "7c")
                                        << u"abc"_qs;
    // The unfinished sequence is hidden and not printed as "[1;3".
    QTest::newRow("cut off at the end") << QByteArray("abc\x1b[1;3") << u"abc"_qs;
    QTest::newRow("lone ESC at the end") << QByteArray("abc\x1b") << u"abc"_qs;
    QTest::newRow("BEL dropped") << QByteArray("a\x07"
                                               "b")
                                 << u"ab"_qs;
    // The tab and the \x01 remain characters of the text, so they also count in its length.
    QTest::newRow("other controls stay") << QByteArray("a\tb\x01") << u"a\tb\x01"_qs;
    QTest::newRow("CR overwrites")
        << QByteArray("downloading 10%\rdownloading 100%") << u"downloading 100%"_qs;
    // A carriage return moves the caret and deletes nothing: X and Y replace a and b, and the rest
    // stays.
    QTest::newRow("CR, shorter text") << QByteArray("abcdef\rXY") << u"XYcdef"_qs;
    QTest::newRow("CR, erase to end")
        << QByteArray("[1/9] long name\r\x1b[K[2/9] x") << u"[2/9] x"_qs;
    // The caret stands at column 2 after "ab", so the erase removes "cdef".
    QTest::newRow("CR, then erase") << QByteArray("abcdef\rab\x1b[K") << u"ab"_qs;
    // Erasing does not move the caret. It remains at column 3, and the d written there gets three
    // blanks in front of it.
    QTest::newRow("erase whole line") << QByteArray("abc\x1b[2Kd") << u"   d"_qs;
    // Up to and including the caret's cell.
    QTest::newRow("erase to caret") << QByteArray("abcdef\rxy\x1b[1K") << u"   def"_qs;
    // Backspace steps back one cell without erasing; it is the c that replaces the b.
    QTest::newRow("backspace") << QByteArray("ab\bc") << u"ac"_qs;
    QTest::newRow("CR at the end") << QByteArray("50%\r") << u"50%"_qs;
    // Overwriting works on characters, not bytes: the x takes the place of a whole two-byte ä.
    QTest::newRow("UTF-8 overwritten") << QByteArray("\xc3\xa4\xc3\xa4\rx") << u"xä"_qs;
    // \xc3 and \xa4 would make an ä if the escape between them were removed before decoding. They
    // have to stay apart, so together with \xff they give three replacement characters.
    QTest::newRow("invalid UTF-8 between escapes") << QByteArray("\x1b[31ma\xff\xc3\x1b[m\xa4"
                                                                 "b")
                                                   << u"a\ufffd\ufffd\ufffdb"_qs;
    QTest::newRow("erase to end past a backspace") << QByteArray("abcdef\b\b\x1b[0K") << u"abcd"_qs;
    // After the carriage return the caret is at column 0, so unlike in "erase whole line" above
    // nothing has to be filled with blanks.
    QTest::newRow("erase whole line after CR") << QByteArray("abcdef\r\x1b[2K") << u""_qs;
}

void TestTerminalLine::shownText()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QCOMPARE(TerminalLine::show(raw, TerminalStyle()).text, text);
    // Counted without showing, as a reader's offsets count it.
    QCOMPARE(TerminalLine::shownLength(raw), text.size());
}

void TestTerminalLine::spansFollowOverwrites()
{
    // Red "abc", then back to the start and green "X": X green, bc red.
    const TerminalLine::Shown shown =
        TerminalLine::show("\x1b[31mabc\r\x1b[32mX\x1b[m", TerminalStyle());
    QCOMPARE(shown.text, u"Xbc"_qs);
    // Neighbouring characters of the same style share one span, so b and c come as a single span
    // of length 2.
    QCOMPARE(shown.spans.size(), size_t(2));
    QCOMPARE(shown.spans[0].start, 0);
    QCOMPARE(shown.spans[0].length, 1);
    QVERIFY(shown.spans[0].style == fg(pal(2)));
    QCOMPARE(shown.spans[1].start, 1);
    QCOMPARE(shown.spans[1].length, 2);
    QVERIFY(shown.spans[1].style == fg(pal(1)));
    QVERIFY(shown.endStyle.isDefault());
}

// A colour set on one line goes on in the next; a sequence cut between two
// appends is still recognised.
void TestTerminalLine::styleCarriesAcrossLinesAndAppends()
{
    // Chunks of 3 bytes are shorter than the lines and the colour sequences, so both have to be
    // put together across chunk borders.
    for (const qsizetype chunk : {OutputBuffer::DefaultChunkBytes, qsizetype(3)}) {
        OutputBuffer buffer(chunk);
        // Appended byte by byte below, so the sequences are cut at each position they have.
        const QByteArray all = "plain\n\x1b[1;3"
                               "4mblue\nstill blue\n\x1b[0mplain again\ntail";
        for (const char c : all)
            buffer.append(QByteArrayView(&c, 1));
        // The last line counts although no newline ends it.
        QCOMPARE(buffer.lineCount(), 5);
        QCOMPARE(buffer.lineText(1), u"blue"_qs);
        QVERIFY(buffer.isPlainLine(0));
        QVERIFY(!buffer.isPlainLine(1));
        // The bytes of this line contain no escape; its blue comes entirely from the line before.
        QVERIFY(buffer.hasPlainText(2));
        QVERIFY(!buffer.isPlainLine(2)); // plain text, shown in blue
        QVERIFY(buffer.startStyle(2) == fg(pal(4), true));
        const TerminalLine::Shown &blue = buffer.shownLine(2);
        QCOMPARE(blue.text, u"still blue"_qs);
        QCOMPARE(blue.spans.size(), size_t(1));
        QCOMPARE(blue.spans[0].length, 10);
        QVERIFY(buffer.startStyle(4).isDefault());
        QVERIFY(buffer.isPlainLine(4));
        // text() gives what is shown, while toUtf8() must return the received bytes with their
        // escapes.
        QCOMPARE(buffer.text(), u"plain\nblue\nstill blue\nplain again\ntail"_qs);
        QCOMPARE(buffer.toUtf8(), all);
    }
}

// A line that sets only some attributes keeps the rest from before it.
void TestTerminalLine::changeWithoutReset()
{
    OutputBuffer buffer;
    buffer.append("\x1b[31m red\n\x1b[1m bold red\n\x1b[44m on blue\nafter\n");
    TerminalStyle expected = fg(pal(1), true);
    expected.background = pal(4);
    QVERIFY(buffer.startStyle(3) == expected);
    QVERIFY(buffer.startStyle(2) == fg(pal(1), true));
}

// Every way of cutting coloured output in two strips the same.
void TestTerminalLine::stripperAtEverySplit()
{
    // The title on the third line has no terminator. It may swallow the text up to the newline but
    // not the newline itself, or the lines after it would be lost. The "\r" is kept too, as the
    // stripper removes escapes and does not apply overwrites.
    const QByteArray input = "\x1b[01m\x1b[Ka.c:1:2:\x1b[m\x1b[K \x1b[01;31merror:\x1b[m x\r\n"
                             "\x1b]8;;http://h/\x07link\x1b]8;;\x07 \x1b[38;2;1;2;3mrgb\x1b[0m\n"
                             "cut \x1b]0;never ended\nnext line\n";
    const QByteArray expected = "a.c:1:2: error: x\r\nlink rgb\ncut \nnext line\n";
    // Both ends are included, so an empty first or second piece is tried as well. The stripper has
    // to remember a sequence that began in the first piece.
    for (qsizetype split = 0; split <= input.size(); ++split) {
        EscapeStripper stripper;
        QByteArray out = stripper.strip(QByteArrayView(input).first(split));
        out += stripper.strip(QByteArrayView(input).sliced(split));
        QCOMPARE(out, expected);
    }
}

QTEST_GUILESS_MAIN(TestTerminalLine)
#include "test_terminalline.moc"
