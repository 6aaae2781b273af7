// Character offsets over an output buffer must agree with its shown text
// line by line, whatever mix of lines it holds and however it arrived.

#include "app/output/outputtextoffsets.h"

#include <QTest>

class TestOutputTextOffsets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreeWithTheShownText_data();
    void agreeWithTheShownText();
    void growingTextKeepsCounting();
};

void TestOutputTextOffsets::agreeWithTheShownText_data()
{
    QTest::addColumn<QByteArray>("line"); // repeated with a number, many Strides over
    QTest::addColumn<int>("pieces");      // the bytes arrive in this many appends
    QTest::newRow("ASCII") << QByteArray("gcc -c file.c") << 1;
    QTest::newRow("CRLF") << QByteArray("make[1]: Entering\r") << 7;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80") << 13;
    QTest::newRow("invalid UTF-8") << QByteArray("bad \xff\xfe byte") << 3;
    QTest::newRow("colour") << QByteArray("\x1b[01;31merror\x1b[m: x") << 5;
    QTest::newRow("carriage return") << QByteArray("50%\r100%") << 2;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestOutputTextOffsets::agreeWithTheShownText()
{
    QFETCH(QByteArray, line);
    QFETCH(int, pieces);
    // Plain ASCII lines between the others, so that blocks of both kinds and
    // mixed blocks are counted.
    QByteArray bytes;
    for (int i = 0; i < 5 * OutputTextOffsets::Stride + 3; ++i)
        bytes += (i % 3 == 0 ? QByteArray("plain ") + QByteArray::number(i) : line) + '\n';
    bytes += "open end";
    OutputBuffer buffer;
    const qsizetype step = bytes.size() / pieces + 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        buffer.append(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));

    OutputTextOffsets offsets(buffer);
    qint64 expected = 0;
    for (qsizetype i = 0; i < buffer.lineCount(); ++i) {
        QCOMPARE(offsets.lineOffset(i), expected);
        const qsizetype length = buffer.lineLength(i);
        QCOMPARE(offsets.positionOf(expected + length / 2), (OutputPosition{i, length / 2}));
        QCOMPARE(offsets.offsetOf({i, length}), expected + length);
        expected += length + 1;
    }
    QCOMPARE(offsets.characterCount(), expected - 1);
    QCOMPARE(offsets.positionOf(expected + 100), buffer.endPosition());
}

void TestOutputTextOffsets::growingTextKeepsCounting()
{
    OutputBuffer buffer;
    OutputTextOffsets offsets(buffer);
    QString shown;
    for (int i = 0; i < 3 * OutputTextOffsets::Stride; ++i) {
        const QByteArray line = i % 5 == 0 ? QByteArray("\xc3\xa9t\xc3\xa9") : QByteArray("ab");
        buffer.append(line);
        QCOMPARE(offsets.characterCount(), qint64(shown.size() + QString::fromUtf8(line).size()));
        buffer.append("\n");
        shown += QString::fromUtf8(line) + u'\n';
        QCOMPARE(offsets.characterCount(), qint64(shown.size()));
    }
    buffer.clear();
    offsets.reset();
    buffer.append("x\ny");
    QCOMPARE(offsets.characterCount(), 3);
    QCOMPARE(offsets.positionOf(2), (OutputPosition{1, 0}));
}

QTEST_GUILESS_MAIN(TestOutputTextOffsets)
#include "test_outputtextoffsets.moc"
