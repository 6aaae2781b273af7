/*
 * Feeds byte pieces to an OutputBuffer and compares what comes back: the raw bytes, the decoded
 * text, single lines, column counts and the style a line starts in. Most tests are table driven: a
 * function ending in _data adds rows, and Qt Test calls its partner once for each row, which
 * fetches the values by column name. Test functions build their own buffer, so nothing carries
 * over from one case to the next. Several ask for tiny chunks to force lines and characters over
 * chunk borders. The last test leaves the buffer aside and drives LineStarts directly.
 */
#include "core/run/linestarts.h"
#include "core/run/outputbuffer.h"

#include <QTest>

using Pieces = QList<QByteArray>;

class TestOutputBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two slots by name, so a renamed test needs its _data function renamed as
    // well, or it runs without its rows.
    void roundTrip_data();
    void roundTrip();
    void partialText_data();
    void partialText();
    void partialTextOfLongLines_data();
    void partialTextOfLongLines();
    void maxColumns_data();
    void maxColumns();
    void escapesMarkTheirLine_data();
    void escapesMarkTheirLine();
    void longAsciiLines_data();
    void longAsciiLines();
    void clearStartsOver();
    void bytesKeptAcrossAClearStayAsTheyWere();
    void stylesAskedForWhileLinesArrive();
    void lineStartsBeyond4GiB();
};

// Every case runs with the usual chunk size and with chunks of a few bytes, so
// that lines and characters cross chunk borders.
static void addRow(const char *name, const Pieces &pieces, const QString &text,
                   const QStringList &lines)
{
    // One call adds two rows, for example "plain" with the default chunk and "plain" with chunks
    // of 3. The casts to qlonglong are there because %lld reads exactly a long long from the
    // variable arguments.
    for (const qsizetype chunk : {OutputBuffer::DefaultChunkBytes, qsizetype(3)}) {
        QTest::addRow("%s, chunks of %lld", name, qlonglong(chunk))
            << chunk << pieces << text << lines;
    }
}

// The columns must be declared in the order in which addRow streams its values: chunk, pieces,
// text, lines.
void TestOutputBuffer::roundTrip_data()
{
    // clang-format off
    QTest::addColumn<qsizetype>("chunk");
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // No input still counts as one line, an empty one; in the same way a final line end opens an
    // empty last line.
    addRow("empty", {}, u""_qs, {u""_qs});
    addRow("plain", {"hello"}, u"hello"_qs, {u"hello"_qs});
    addRow("LF", {"a\nbc\n"}, u"a\nbc\n"_qs, {u"a"_qs, u"bc"_qs, u""_qs});
    // The CR of a CRLF pair belongs to the line end: text() keeps it, lineText() drops it.
    addRow("CRLF", {"a\r\nbc"}, u"a\r\nbc"_qs, {u"a"_qs, u"bc"_qs});
    // When the first piece ends, the CR could still turn out to be a lone one; only the LF in the
    // next piece makes it a line end.
    addRow("CRLF split", {"a\r", "\nbc"}, u"a\r\nbc"_qs, {u"a"_qs, u"bc"_qs});
    // A lone CR returns to the start of the line: what follows overwrites it.
    addRow("lone CR", {"50%\r100%"}, u"100%"_qs, {u"100%"_qs});
    // Overwriting does not erase: xy replaces ab and the remaining cdef stays, which gives
    // "xycdef".
    addRow("lone CR, shorter", {"abcdef\rxy"}, u"xycdef"_qs, {u"xycdef"_qs});
    // The first CR is completed by the LF of the next piece and ends the line. The second stays
    // alone, so x overwrites the c of "cd" and leaves "xd".
    addRow("CR split from LF", {"ab\r", "\ncd\r", "x"}, u"ab\r\nxd"_qs, {u"ab"_qs, u"xd"_qs});
    // The first CR returns to the line start with nothing written after it, so it leaves no trace.
    // Only the second pairs with the LF.
    addRow("CR CR LF", {"a\r\r\n"}, u"a\r\n"_qs, {u"a"_qs, u""_qs});
    addRow("empty lines", {"\n", "\n"}, u"\n\n"_qs, {u""_qs, u""_qs, u""_qs});
    // Escapes are consumed; backspace steps back; other controls stay.
    addRow("control chars", {"\x01\x1b[0m\x7f\t\b"}, u"\x01\x7f\t"_qs, {u"\x01\x7f\t"_qs});
    // The colour escape is cut in three, and the title sequence runs up to its \x07; neither
    // leaves a character. The literal is closed after \x07 because the c would otherwise be read
    // as another hex digit.
    addRow("escape split", {"a\x1b", "[3", "1mb\x1b]0;title\x07" "c\n"}, u"abc\n"_qs,
           {u"abc"_qs, u""_qs});
    addRow("non-ASCII",
           {"gr\xc3\xbc\xc3\x9f"
            "e \xe2\x82\xac"},
           u"grüße €"_qs, {u"grüße €"_qs});
    // None of the three pieces is valid UTF-8 by itself; the character appears only when the bytes
    // are decoded across the piece borders.
    addRow("3-byte char split", {"x\xe2", "\x82", "\xacy"}, u"x€y"_qs, {u"x€y"_qs});
    addRow("4-byte char split", {"\xf0", "\x9f", "\x98", "\x80\n"}, u"😀\n"_qs, {u"😀"_qs, u""_qs});
    addRow("invalid byte",
           {"a\xff"
            "b"},
           u"a\ufffdb"_qs, {u"a\ufffdb"_qs});
    addRow("lone continuation", {"\x80z"}, u"\ufffdz"_qs, {u"\ufffdz"_qs});
    // Qt's decoder replaces each byte of a cut-off sequence.
    addRow("truncated before LF", {"\xe2\x82\nz"}, u"\ufffd\ufffd\nz"_qs,
           {u"\ufffd\ufffd"_qs, u"z"_qs});
    // A byte order mark is a character like any other, at any line's start.
    addRow("byte order marks", {"\xef\xbb\xbf" "a\n\xef\xbb", "\xbf" "b"}, u"\ufeffa\n\ufeffb"_qs,
           {u"\ufeffa"_qs, u"\ufeffb"_qs});
    addRow("byte order mark, coloured", {"\xef\xbb\xbf\x1b[31mr\n"}, u"\ufeffr\n"_qs,
           {u"\ufeffr"_qs, u""_qs});
    addRow("truncated at end", {"ok\xe2\x82"}, u"ok\ufffd\ufffd"_qs, {u"ok\ufffd\ufffd"_qs});
    // clang-format on
}

// Appends the pieces one by one and compares each way of reading the buffer with the same expected
// text, so that the whole-text and line-wise paths cannot drift apart.
void TestOutputBuffer::roundTrip()
{
    QFETCH(qsizetype, chunk);
    QFETCH(Pieces, pieces);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    OutputBuffer buffer(chunk);
    QByteArray bytes;
    for (const QByteArray &piece : pieces) {
        buffer.append(piece);
        bytes += piece;
    }
    // toUtf8() gives back the bytes as they came, not the shown text: for "50%\r100%" that is 8
    // bytes, while text() has the 4 characters "100%".
    QCOMPARE(buffer.toUtf8(), bytes);
    QCOMPARE(buffer.size(), bytes.size());
    QCOMPARE(buffer.text(), text);
    QCOMPARE(buffer.lineCount(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(buffer.lineText(i), lines[i]);
    // The line-wise decoding must agree with the whole text, line ends included.
    QCOMPARE(buffer.text({0, 0}, buffer.endPosition()), text);
    // Columns count UTF-16 units of the shown line, not bytes: "grüße €" is 11 bytes long but ends
    // at column 7.
    QCOMPARE(buffer.endPosition(), (OutputPosition{lines.size() - 1, lines.last().size()}));
}

void TestOutputBuffer::partialText_data()
{
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<QString>("expected");
    // On "abc\r\ndéf\nxyz"
    QTest::newRow("within a line") << 1 << 1 << 1 << 3 << u"éf"_qs;
    // The line end between two lines is part of the range and comes out as it was written, here as
    // CRLF.
    QTest::newRow("across CRLF") << 0 << 1 << 1 << 2 << u"bc\r\ndé"_qs;
    // Column 3 is the end of "abc", so the range begins with its line end; column 0 of the last
    // line stops right after the LF before it.
    QTest::newRow("across both ends") << 0 << 3 << 2 << 0 << u"\r\ndéf\n"_qs;
    // A column past the end is cut back to the length of the line without its line end: both 99s
    // become 3, so the LF after "déf" is left out.
    QTest::newRow("column past end") << 0 << 99 << 1 << 99 << u"\r\ndéf"_qs;
    QTest::newRow("empty") << 2 << 1 << 2 << 1 << u""_qs;
}

void TestOutputBuffer::partialText()
{
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, toLine);
    QFETCH(int, toColumn);
    QFETCH(QString, expected);
    // The first two lines take five bytes each with their line ends, so neither fits into one
    // chunk of four.
    OutputBuffer buffer(4);
    buffer.append("abc\r\nd\xc3\xa9"
                  "f\nxyz");
    QCOMPARE(buffer.text({fromLine, fromColumn}, {toLine, toColumn}), expected);
}

void TestOutputBuffer::maxColumns_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<qsizetype>("columns");
    QTest::newRow("empty") << Pieces{} << qsizetype(0);
    QTest::newRow("longest first") << Pieces{"abcd\nab\n"} << qsizetype(4);
    // The line still open counts too, put together from both pieces: "abcde" is 5 wide.
    QTest::newRow("open last line") << Pieces{"ab\nabc", "de"} << qsizetype(5);
    // A tab moves on to the next multiple of 8: from 0 to 8, then x makes 9. In the next row the
    // tab goes from 3 to 8.
    QTest::newRow("tab to 8") << Pieces{"\tx"} << qsizetype(9);
    QTest::newRow("tab after 3") << Pieces{"abc\t"} << qsizetype(8);
    QTest::newRow("multi-byte chars") << Pieces{"\xe2\x82\xac\xe2", "\x82\xac"} << qsizetype(2);
    // Lines longer than a machine word, with what ends a run of plain bytes
    // at every offset within one.
    QTest::newRow("long multi-byte line")
        << Pieces{QByteArray("\xe2\x82\xac").repeated(11) + "ab\xc3\xa9\n"} << qsizetype(14);
    // Eleven characters, a tab to 16, then ten more make 26.
    QTest::newRow("tab inside a word") << Pieces{"abcdefghijk\tlmnopqrstu\n"} << qsizetype(26);
    // The four bytes of the escape are counted as well, 9 + 4 + 8 = 21, so the result can exceed
    // the width of the shown line, which is 17.
    QTest::newRow("escape inside a word") << Pieces{"abcdefghi\x1b[1mjklmnopq\n"} << qsizetype(21);
    QTest::newRow("line end inside a word")
        << Pieces{"abcdefghijklmnopqrstuvwxy\nabcdefghijklmnopqrstuvwxyz\nab\n"} << qsizetype(26);
    // The é is two bytes but one column, so the tab starts from 20 and not 21, goes to 24, and y
    // and z make 26.
    QTest::newRow("non-ascii then a tab past sixteen bytes")
        << Pieces{"\xc3\xa9" + QByteArray(19, 'x') + "\tyz\n"} << qsizetype(26);
    QTest::newRow("char split across appends of long lines")
        << Pieces{"abcdefghij\xe2\x82", "\xac" + QByteArray("klmnopqrst")} << qsizetype(21);
}

// An escape anywhere in a line, at any offset within a machine word, makes
// it a line to decode, and the colour it leaves on carries to the next.
void TestOutputBuffer::escapesMarkTheirLine_data()
{
    // "at" is where the escape goes in, "length" the size of the line without it. With both equal
    // the escape is the last thing before the LF.
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<qsizetype>("length");
    for (qsizetype at : {0, 1, 7, 8, 13, 31, 32})
        QTest::addRow("escape at %lld", qlonglong(at)) << at << qsizetype(40);
    // Just before the line end, in the same word.
    for (qsizetype at : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        QTest::addRow("escape ending a line of %lld", qlonglong(at)) << at << at;
}

void TestOutputBuffer::escapesMarkTheirLine()
{
    QFETCH(qsizetype, at);
    QFETCH(qsizetype, length);
    QByteArray line(length, 'x');
    line.insert(at, "\x1b[31m");
    OutputBuffer buffer;
    buffer.append(QByteArray(QByteArray(40, 'p') + '\n' + line + "\nnext\n"));
    QVERIFY(buffer.isPlainLine(0));
    QVERIFY(!buffer.hasPlainText(1));
    QVERIFY(buffer.hasPlainText(2));
    QVERIFY(!buffer.isPlainLine(2)); // still red
    QCOMPARE(buffer.lineText(1), QString(QByteArray(line).remove(at, 5)));
}

// Text that starts or ends inside lines long enough to be kept undecoded.
void TestOutputBuffer::partialTextOfLongLines_data()
{
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toColumn");
    // Must stay the same sum as longLength in the test function, since the rows count their
    // columns from it.
    const int longLength = int(OutputBuffer::LongLineBytes) + 1000;
    // On "head\n" + long line + "\r\n" + long line + "\ntail"
    QTest::newRow("within a long line") << 1 << 7 << 1 << 5000;
    QTest::newRow("to its end") << 1 << 7 << 1 << longLength;
    QTest::newRow("column past its end") << 1 << longLength + 5 << 2 << 3;
    QTest::newRow("into the next line") << 1 << 100 << 2 << 0;
    QTest::newRow("from one long line into another") << 1 << 100 << 2 << 70000;
    QTest::newRow("from a short line into a long one") << 0 << 2 << 1 << 12345;
    QTest::newRow("from a long line to the end") << 2 << 9 << 3 << 4;
    QTest::newRow("whole") << 0 << 0 << 3 << 4;
}

void TestOutputBuffer::partialTextOfLongLines()
{
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, toLine);
    QFETCH(int, toColumn);
    const qsizetype longLength = OutputBuffer::LongLineBytes + 1000;
    QByteArray first;
    QByteArray second;
    // Letters in one line and digits in the other, both running in sequence, make a start shifted
    // by one or a text taken from the wrong line show up in the comparison.
    for (qsizetype i = 0; i < longLength; ++i) {
        first += char('a' + i % 26);
        second += char('0' + i % 10);
    }
    const QList<QByteArray> lines{"head", first, second, "tail"};
    const QList<QByteArray> ends{"\n", "\r\n", "\n", ""};
    QByteArray all;
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        starts.append(all.size());
        all += lines[i] + ends[i];
    }
    OutputBuffer buffer(1000); // lines across many chunks
    buffer.append(all);
    // Without this the test could pass on the path for ordinary lines and say nothing about long
    // ones.
    QVERIFY(buffer.isLongAsciiLine(1) && buffer.isLongAsciiLine(2));
    const auto offset = [&](int line, int column) {
        return starts[line] + qMin<qsizetype>(column, lines[line].size());
    };
    const qsizetype from = offset(fromLine, fromColumn);
    const QString expected = QString::fromLatin1(all.mid(from, offset(toLine, toColumn) - from));
    QCOMPARE(buffer.text({fromLine, fromColumn}, {toLine, toColumn}), expected);
}

// Only a long line of nothing but ASCII is taken for one, wherever its one
// other byte lies.
void TestOutputBuffer::longAsciiLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ascii");
    const QByteArray x(OutputBuffer::LongLineBytes + 13, 'x');
    QTest::newRow("ascii") << x << true;
    QTest::newRow("short") << QByteArray(100, 'x') << false;
    // The é takes the place of two bytes, so the line keeps its length and only the kind of byte
    // can change the answer.
    for (qsizetype at : {0, 5, 8, 1000, 1003})
        QTest::addRow("non-ascii at %lld", qlonglong(at))
            << QByteArray(x).replace(at, 2, "\xc3\xa9") << false;
    QTest::newRow("non-ascii just before a tab")
        << QByteArray(x).replace(1001, 3, "\xc3\xa9\t") << false;
    QTest::newRow("tab") << QByteArray(x).replace(1001, 1, "\t") << true;
    // A CR is ASCII too, but what follows it overwrites the line, so bytes and columns no longer
    // match one to one.
    QTest::newRow("lone carriage return") << QByteArray(x).replace(30, 1, "\r") << false;
}

void TestOutputBuffer::longAsciiLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, ascii);
    OutputBuffer buffer;
    // The line comes in two pieces, so neither its length nor its being ASCII can be judged from
    // one append alone.
    buffer.append(line.first(line.size() / 3));
    buffer.append(QByteArray(line.sliced(line.size() / 3) + "\nnext\n"));
    QCOMPARE(buffer.isLongAsciiLine(0), ascii);
    QVERIFY(!buffer.isLongAsciiLine(1));
}

void TestOutputBuffer::maxColumns()
{
    QFETCH(Pieces, pieces);
    QFETCH(qsizetype, columns);
    OutputBuffer buffer;
    for (const QByteArray &piece : pieces)
        buffer.append(piece);
    QCOMPARE(buffer.maxColumns(), columns);
}

// After a clear the buffer must equal a new one, which has one empty line and not none. The second
// append shows that line numbers count from 0 again.
void TestOutputBuffer::clearStartsOver()
{
    OutputBuffer buffer(2);
    buffer.append("long line\nx\n");
    buffer.clear();
    QCOMPARE(buffer.size(), 0);
    QCOMPARE(buffer.lineCount(), 1);
    QCOMPARE(buffer.maxColumns(), 0);
    QCOMPARE(buffer.text(), QString());
    buffer.append("ab\ncd");
    QCOMPARE(buffer.lineCount(), 2);
    QCOMPARE(buffer.lineText(1), u"cd"_qs);
}

// A clear keeps its empty blocks for the next output, but never one that
// still holds bytes someone kept (what Output() returns after a clear).
void TestOutputBuffer::bytesKeptAcrossAClearStayAsTheyWere()
{
    OutputBuffer buffer(8);
    const QByteArray first = "first run's output\n";
    buffer.append(first);
    // Taken before the clear, this holds on to the blocks of the first output: 19 bytes, so at
    // least three blocks of 8.
    const OutputBuffer::SharedBytes kept = buffer.sharedBytes(0, first.size());
    buffer.clear();
    buffer.append("second\n");
    buffer.clear();
    // At 45 bytes it needs more blocks than the first output filled. Were one of the kept blocks
    // written again, kept would no longer equal first.
    const QByteArray third = "the third run writes more than the first did\n";
    buffer.append(third);
    QCOMPARE(kept.toByteArray(), first);
    QCOMPARE(buffer.text(), QString::fromLatin1(third));
}

// The colour at the start of a line is asked for (a paint) while coloured
// lines keep arriving after it.
void TestOutputBuffer::stylesAskedForWhileLinesArrive()
{
    OutputBuffer buffer;
    buffer.append("\x1b[31mred\nplain?\n");
    QVERIFY(!buffer.isPlainLine(1));
    buffer.append("\x1b[0mreset\nplain\n\x1b[32mgreen\nstill green\n");
    QVERIFY(!buffer.isPlainLine(1));
    QVERIFY(buffer.isPlainLine(3));
    QVERIFY(!buffer.isPlainLine(5));
    QVERIFY(!buffer.startStyle(5).isDefault());
    QVERIFY(buffer.startStyle(3).isDefault());
}

void TestOutputBuffer::lineStartsBeyond4GiB()
{
    // The offsets go up to and past what 32 bits can hold, repeat one value, and jump from just
    // above 4 GiB to above 12 GiB in a single step.
    const QList<qint64> offsets = {0,
                                   10,
                                   0xffffffffLL,
                                   0x100000000LL,
                                   0x100000000LL,
                                   0x100000005LL,
                                   0x300000007LL,
                                   0x3ffffffffLL};
    LineStarts starts;
    // Starts at 1 because a new LineStarts already holds the start 0 of the first line; clear()
    // goes back to that one entry.
    for (qsizetype i = 1; i < offsets.size(); ++i)
        starts.append(offsets[i]);
    QCOMPARE(starts.size(), offsets.size());
    for (qsizetype i = 0; i < offsets.size(); ++i)
        QCOMPARE(starts.at(i), offsets[i]);
    starts.clear();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.at(0), 0);
}

QTEST_GUILESS_MAIN(TestOutputBuffer)
#include "test_outputbuffer.moc"
