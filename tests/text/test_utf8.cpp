/*
 * Checks UTF-8 handling on raw bytes: strict validation, decoding that keeps a leading U+FEFF, and
 * finding where an unfinished sequence at the end begins. QtTest calls a _data method first to
 * fill a table of named rows, then runs the method of the same name once per row, which fetches
 * the columns by name. asciiRunsAroundAFault builds its inputs in a loop instead. The tests share
 * no state, so their order does not matter.
 */
#include "core/text/utf8.h"

#include <QTest>

class TestUtf8 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strictCheck_data();
    void strictCheck();
    void asciiRunsAroundAFault();
    void textKeepsALeadingByteOrderMark_data();
    void textKeepsALeadingByteOrderMark();
    void incompleteTail_data();
    void incompleteTail();
};

void TestUtf8::strictCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    // clang-format off
    QTest::newRow("empty")              << QByteArray()                       << true;
    QTest::newRow("ascii")              << QByteArray("gcc -O2")              << true;
    // The length is given because the constructor would otherwise stop at the zero byte and the
    // row would test a plain "a".
    QTest::newRow("nul")                << QByteArray("a\0b", 3)              << true;
    QTest::newRow("U+0080")             << QByteArray("\xc2\x80")             << true;
    QTest::newRow("U+07FF")             << QByteArray("\xdf\xbf")             << true;
    QTest::newRow("U+0800")             << QByteArray("\xe0\xa0\x80")         << true;
    QTest::newRow("U+D7FF")             << QByteArray("\xed\x9f\xbf")         << true;
    QTest::newRow("U+E000")             << QByteArray("\xee\x80\x80")         << true;
    QTest::newRow("U+FEFF")             << QByteArray("\xef\xbb\xbf")         << true;
    QTest::newRow("U+10000")            << QByteArray("\xf0\x90\x80\x80")     << true;
    QTest::newRow("U+10FFFF")           << QByteArray("\xf4\x8f\xbf\xbf")     << true;
    // Overlong forms carry a value that fits in fewer bytes: c1 bf holds 1 * 64 + 63 = 0x7F, which
    // is one byte in ASCII.
    QTest::newRow("overlong U+0000")    << QByteArray("\xc0\x80")             << false;
    QTest::newRow("overlong U+007F")    << QByteArray("\xc1\xbf")             << false;
    QTest::newRow("overlong U+07FF")    << QByteArray("\xe0\x9f\xbf")         << false;
    QTest::newRow("overlong U+FFFF")    << QByteArray("\xf0\x8f\xbf\xbf")     << false;
    QTest::newRow("surrogate D800")     << QByteArray("\xed\xa0\x80")         << false;
    QTest::newRow("surrogate DFFF")     << QByteArray("\xed\xbf\xbf")         << false;
    // One step past the last code point: 4 * 0x40000 + 0x10 * 0x1000 = 0x110000.
    QTest::newRow("above U+10FFFF")     << QByteArray("\xf4\x90\x80\x80")     << false;
    QTest::newRow("lead F5")            << QByteArray("\xf5\x80\x80\x80")     << false;
    QTest::newRow("lone continuation")  << QByteArray("a\x80")                << false;
    QTest::newRow("FF")                 << QByteArray("\xff")                 << false;
    QTest::newRow("cut at the end")     << QByteArray("ab\xe2\x82")           << false;
    // The literal is split because a hex escape takes every hex digit that follows, so "\x82a"
    // would be read as one escape.
    QTest::newRow("ascii inside a seq") << QByteArray("\xe2\x82" "a")         << false;
    // clang-format on
}

void TestUtf8::strictCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(Utf8::isValid(bytes), valid);
}

// The eight-byte ASCII stride must not step over a fault at any position.
void TestUtf8::asciiRunsAroundAFault()
{
    // 24 bytes are three strides of eight, so the fault visits each offset of a first, a middle
    // and a last stride.
    for (qsizetype at = 0; at < 24; ++at) {
        QByteArray bytes(24, 'x');
        QVERIFY(Utf8::isValid(bytes));
        bytes[at] = '\x80';
        QVERIFY2(!Utf8::isValid(bytes), qPrintable(QString::number(at)));
        // Two bytes replace the bad one. With at = 7 the pair fills bytes 7 and 8 and so lies
        // across two strides.
        bytes.replace(at, 1, "\xc3\xa9");
        QVERIFY2(Utf8::isValid(bytes), qPrintable(QString::number(at)));
    }
}

void TestUtf8::textKeepsALeadingByteOrderMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("leading") << QStringLiteral("\uFEFFgcc");
    QTest::newRow("alone") << QStringLiteral("\uFEFF");
    // Dropping just one mark would still leave text that starts with a mark, so the whole text is
    // compared.
    QTest::newRow("two") << QStringLiteral("\uFEFF\uFEFF");
    QTest::newRow("inside") << QStringLiteral("a\uFEFFb");
    QTest::newRow("non-ascii") << QStringLiteral("\uFEFFÄ€😀");
}

void TestUtf8::textKeepsALeadingByteOrderMark()
{
    QFETCH(QString, text);
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(Utf8::toText(bytes), text);
    QCOMPARE(Utf8::toText(bytes).toUtf8(), bytes);
}

void TestUtf8::incompleteTail_data()
{
    // The expected tail is the offset where a cut sequence starts, or the size when the end holds
    // none.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("tail");
    QTest::newRow("empty") << QByteArray() << qsizetype(0);
    QTest::newRow("ascii") << QByteArray("ab") << qsizetype(2);
    QTest::newRow("whole euro") << QByteArray("a\xe2\x82\xac") << qsizetype(4);
    QTest::newRow("euro cut after 2") << QByteArray("a\xe2\x82") << qsizetype(1);
    QTest::newRow("lead alone") << QByteArray("a\xf0") << qsizetype(1);
    QTest::newRow("emoji cut after 3") << QByteArray("\xf0\x9f\x98") << qsizetype(0);
    // No sequence starts with ff, so there is nothing to wait for and the tail is the size, 2.
    QTest::newRow("invalid lead") << QByteArray("a\xff") << qsizetype(2);
    QTest::newRow("stray continuations") << QByteArray("\x80\x80\x80\x80") << qsizetype(4);
}

void TestUtf8::incompleteTail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, tail);
    QCOMPARE(Utf8::incompleteTail(bytes), tail);
}

QTEST_GUILESS_MAIN(TestUtf8)
#include "test_utf8.moc"
