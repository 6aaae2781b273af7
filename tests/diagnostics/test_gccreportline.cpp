// The hand reading of gcc's "file:line:col: severity: text" lines against
// the regular expression it stands for: the same lines, the same parts.

#include "core/diagnostics/gccreportline.h"
#include "core/diagnostics/localisedseverities.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

const QRegularExpression &reportExpression()
{
    static const QRegularExpression expression(
        QStringLiteral(R"(^(?<file>[^\s:](?:[^:]|:(?!\d))*):(?<line>\d+):(?:(?<col>\d+):)?\s+)"
                       R"((?:(?<sev>fatal error|error|warning|note|remark):|)"
                       R"((?<lsev>%1)\s?[:\x{ff1a}])\s*(?<msg>.*)$)")
            .arg(LocalisedSeverities::alternatives("gcc")));
    return expression;
}

// What the expression makes of line, in the form the reader gives it.
QString expressionReading(const QString &line)
{
    const QRegularExpressionMatch match = reportExpression().match(line);
    if (!match.hasMatch())
        return QStringLiteral("no");
    // The place ends after the column digits, or after the line digits when there is no column. In
    // "src/a.c:12:5: error: x" that is offset 12, in "src/a.c:12: error: x" it is 10.
    const qsizetype placeEnd =
        match.hasCaptured(u"col") ? match.capturedEnd(u"col") : match.capturedEnd(u"line");
    // The two severities are alternatives in the pattern, so a match has captured exactly one of
    // them.
    const QString severity =
        match.hasCaptured(u"sev") ? match.captured(u"sev") : match.captured(u"lsev");
    return QStringList{match.captured(u"file"),          match.captured(u"line"),
                       match.captured(u"col"),           severity,
                       match.captured(u"msg").trimmed(), QString::number(placeEnd)}
        .join(u'|');
}

// Uses the same field order and separator as expressionReading(), so that one string comparison
// covers all the parts and a failure shows both readings in full. Blanks around the message are
// trimmed on both sides and do not count as a difference.
QString handReading(const QString &line)
{
    const std::optional<GccReportLine::Parts> parts = GccReportLine::read(line);
    if (!parts)
        return QStringLiteral("no");
    return QStringList{parts->file.toString(),
                       parts->lineNumber.toString(),
                       parts->columnNumber.toString(),
                       parts->severity.toString(),
                       parts->message.trimmed().toString(),
                       QString::number(parts->placeEnd)}
        .join(u'|');
}

} // namespace

class TestGccReportLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheExpression_data();
    void readsAsTheExpression();
    void readsMadeUpLinesAsTheExpression();
    void readsNumbersAsToInt_data();
    void readsNumbersAsToInt();
};

void TestGccReportLine::readsAsTheExpression_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("matches");
    // The rows hold non-ASCII text, so the bytes have to be read as UTF-8.
    const auto row = [](const char *name, const char *line, bool matches) {
        QTest::newRow(name) << QString::fromUtf8(line) << matches;
    };
    row("column", "src/a.c:12:5: error: expected ';'", true);
    row("no column", "src/a.c:12: warning: unused", true);
    row("fatal", "a.c:1:1: fatal error: x.h: No such file or directory", true);
    row("note, remark", "a.c:3:4: note: declared here", true);
    row("remark", "a.c:3:4: remark: loop vectorized", true);
    row("tab before severity", "a.c:3:4:\terror: x", true);
    row("many spaces, empty message", "a.c:3:4:    error:   ", true);
    row("message with colons", "a.c:3:4: error: 'a::b' in 'c:d'", true);
    row("non-ASCII", "dossier/été.c:7:2: warning: « x »", true);
    row("no space before severity", "a.c:3:4:error: x", false);
    row("space before column colon", "a.c:3:4 error: x", false);
    row("no line", "a.c:: error: x", false);
    // A colon that no digit follows belongs to the name.
    row("letters for line", "a.c:x1:2: error: x", true);
    row("colon in the name", "weird:name.c:1:22: error: x", true);
    row("drive letter", "C:\\src\\a.c:4:1: warning: x", true);
    row("German", "a.c:3:4: Fehler: x", true);
    row("German fatal", "a.c:3: schwerwiegender Fehler: x.h: Datei nicht gefunden", true);
    row("French, space before colon", "a.c:3:4: erreur : x", true);
    row("Chinese full-width colon", "a.c:3:4: 警告：x", true);
    row("translated word without colon", "a.c:3:4: Fehler x", false);
    row("unknown word", "a.c:3:4: Fehlerchen: x", false);
    row("three numbers", "a.c:1:2:3: error: x", false);
    row("unknown severity", "a.c:1:2: warn: x", false);
    row("severity without colon", "a.c:1:2: error x", false);
    row("capital severity", "a.c:1:2: Error: x", false);
    row("leading space", " a.c:1:2: error: x", false);
    row("leading colon", ":1:2: error: x", false);
    row("empty", "", false);
    // The parts keep the digits as text, so a number too large for an int still matches.
    // Converting it is left to GccReportLine::number().
    row("huge line number", "a.c:99999999999999999999:2: error: x", true);
    row("ends after line", "a.c:12", false);
    row("ends after column colon", "a.c:12:3:", false);
}

void TestGccReportLine::readsAsTheExpression()
{
    QFETCH(QString, line);
    QFETCH(bool, matches);
    // Checks the expression against the table first. Without this, a line that both readings got
    // wrong in the same way would pass.
    QCOMPARE(expressionReading(line) != QLatin1String("no"), matches);
    QCOMPARE(handReading(line), expressionReading(line));
}

// Lines put together from the pieces the two could read differently.
void TestGccReportLine::readsMadeUpLinesAsTheExpression()
{
    // The pieces overlap on purpose: "fatal error" contains "error", colons come with and without
    // blanks, and the vertical tab counts as white space for \s, so the hand reading must accept
    // it too.
    static const char *const Pieces[] = {
        "a.c",
        ":",
        "1",
        "23",
        " ",
        "\t",
        "error",
        "fatal error",
        "warning",
        "note",
        "remark",
        ": ",
        "x",
        "\xc3\xa9",
        "\v",
        "::",
        "In function",
        "0",
        "Fehler",
        "schwerwiegender Fehler",
        " :",
        "\xef\xbc\x9a",
        "\xe8\xad\xa6\xe5\x91\x8a",
    };
    // The fixed seed gives the same lines in each run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    for (int n = 0; n < 20000; ++n) {
        QByteArray bytes;
        // The upper bound is excluded, so a line has one to nine pieces.
        const int count = random.bounded(1, 10);
        for (int i = 0; i < count; ++i)
            bytes += Pieces[random.bounded(int(std::size(Pieces)))];
        const QString line = QString::fromUtf8(bytes);
        QCOMPARE(handReading(line), expressionReading(line));
    }
}

void TestGccReportLine::readsNumbersAsToInt_data()
{
    QTest::addColumn<QString>("digits");
    // The values lie around the limits: 2147483647 is the largest int, 2147483648 the first that
    // does not fit, and 4294967296 would wrap to 0 in 32 bits. The last value has many leading
    // zeros but still fits, so the count of digits alone cannot decide.
    for (const char *digits : {"", "0", "7", "0012", "65535", "2147483647", "2147483648",
                               "4294967296", "99999999999999999999", "000000000002147483647"})
        QTest::newRow(*digits ? digits : "none") << QString::fromLatin1(digits);
}

// The numbers of the parts read the way QStringView::toInt() reads them,
// out of range included.
void TestGccReportLine::readsNumbersAsToInt()
{
    QFETCH(QString, digits);
    // toInt() gives 0 for a number out of range, so number() must return 0 for "2147483648" too,
    // not a wrapped or clipped value.
    QCOMPARE(GccReportLine::number(digits), QStringView(digits).toInt());
}

QTEST_GUILESS_MAIN(TestGccReportLine)
#include "test_gccreportline.moc"
