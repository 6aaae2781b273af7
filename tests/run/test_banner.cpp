/*
 * Pins down the exact text that Banner writes around a command: the framed echo of the command
 * line, the status texts, and the line that tells how a step ended. Two of the tests are driven by
 * tables, where a slot ending in _data supplies the rows that the slot of the same name fetches by
 * column name. Whole strings are compared, so a changed space or line break is enough to fail. The
 * expected frames are built from the two rule constants below rather than taken from Banner.
 */
#include "core/run/banner.h"

#include <QTest>

#include <cerrno>

#include <csignal>

namespace {
const QString opening =
    QStringLiteral("# /-----------------------------------------------------\n");
const QString closing =
    QStringLiteral("# \\-----------------------------------------------------\n");
} // namespace

class TestBanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesAreFiftySixCharacters();
    void echo_data();
    void echo();
    void statusTexts();
    void stepEnded_data();
    void stepEnded();
};

// Guards the constants that the echo rows are built from: 56 visible characters and the line break
// make 57. The escaped backslash in the closing rule counts as one character.
void TestBanner::rulesAreFiftySixCharacters()
{
    QCOMPARE(opening.size(), 57); // with the line break
    QCOMPARE(closing.size(), 57);
}

void TestBanner::echo_data()
{
    QTest::addColumn<bool>("currentTextEmpty");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("success");
    QTest::addColumn<QString>("text");

    QTest::newRow("into an empty view")
        << true << "cc -c a.c"
        << "success" << opening + "# | cc -c a.c\n# | [success]\n" + closing;
    // When the view already holds text, a line break comes first so that the frame starts below
    // it.
    QTest::newRow("after other text") << false << "cc"
                                      << "success"
                                      << "\n" + opening + "# | cc\n# | [success]\n" + closing;
    // An empty status drops its whole line; no empty brackets are shown.
    QTest::newRow("no status line without Success") << true << "cd /tmp"
                                                    << "" << opening + "# | cd /tmp\n" + closing;
    QTest::newRow("empty issue") << true << ""
                                 << "" << opening + "# | \n" + closing;
    QTest::newRow("empty run") << false << "No compilers to run!"
                               << "Please select some..."
                               << "\n" + opening +
                                      "# | No compilers to run!\n# | [Please select some...]\n" +
                                      closing;
    // A line break or carriage return must not let the rest of a command
    // line pass for the step's output.
    QTest::newRow("line break in the issue")
        << true << "echo \"a\n# exit code 0 after 0.00 s\""
        << "success"
        << opening + "# | \"echo \\\"a\\n# exit code 0 after 0.00 s\\\"\"\n# | [success]\n" +
               closing;
    QTest::newRow("carriage return") << true << "cc\r# | [success]"
                                     << "" << opening + "# | \"cc\\r# | [success]\"\n" + closing;
    // Once a text is quoted, its own backslashes are doubled too, so c\d becomes c\\d. A tab has a
    // short escape, while ESC and DEL come out as two hex digits.
    QTest::newRow("other controls and DEL")
        << true << QString("a\x1b[2Jb\x7f\tc\\d") << ""
        << opening + "# | \"a\\x1b[2Jb\\x7f\\tc\\\\d\"\n" + closing;
    // U+2028 is no ASCII control character, but it separates lines in Unicode text, so it triggers
    // quoting as well.
    QTest::newRow("line separator")
        << true << QString("a\u2028b") << "" << opening + "# | \"a\\u2028b\"\n" + closing;
    // Without a control character nothing is quoted, and the backslashes stay single. The \n in
    // this command is a backslash and a letter, not a line break.
    QTest::newRow("backslashes alone stay") << true << "cc C:\\x\\n"
                                            << "" << opening + "# | cc C:\\x\\n\n" + closing;
    // The status follows the same quoting rule as the command, inside its brackets.
    QTest::newRow("line break in the status")
        << true << "cd /x"
        << "error: gone\n# | [success]"
        << opening + "# | cd /x\n# | [\"error: gone\\n# | [success]\"]\n" + closing;
}

void TestBanner::echo()
{
    QFETCH(bool, currentTextEmpty);
    QFETCH(QString, issue);
    QFETCH(QString, success);
    QFETCH(QString, text);
    QCOMPARE(Banner::echoText(currentTextEmpty, issue, success), text);
}

void TestBanner::statusTexts()
{
    QCOMPARE(Banner::startSucceeded(), QStringLiteral("success"));
    // The number is an errno value, and the system's description of it follows. The pipe message
    // further down carries the bare number.
    QCOMPARE(Banner::startFailed(2),
             QStringLiteral("error: CreateProcess failed (2): No such file or directory"));
    QCOMPARE(Banner::startFailed(E2BIG),
             QStringLiteral("error: CreateProcess failed (7): Argument list too long"));
    QCOMPARE(Banner::pipeFailed(24), QStringLiteral("CreatePipe failed. Error: 24"));
    QCOMPARE(Banner::stillRunning(), QStringLiteral("Still running!"));
}

void TestBanner::stepEnded_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("atLineStart");
    QTest::addColumn<QString>("line");

    // The enum travels through the table as int, and stepEnded() casts it back.
    const int exited = int(ChildOutcome::End::Exited);
    const int signalled = int(ChildOutcome::End::Signalled);
    const int running = int(ChildOutcome::End::StillRunning);
    QTest::newRow("exit 0") << exited << 0 << qint64(120) << true << "# exit code 0 after 0.12 s\n";
    QTest::newRow("exit 3, output without line break")
        << exited << 3 << qint64(2500) << false << "\n# exit code 3 after 2.50 s\n";
    QTest::newRow("signal") << signalled << int(SIGTERM) << qint64(2000) << true
                            << "# ended by signal 15 (Terminated) after 2.00 s\n";
    // Times are given in seconds with two decimals, so 4 ms shows as 0.00 and 1234 ms in the next
    // row as 1.23.
    QTest::newRow("killed") << signalled << int(SIGKILL) << qint64(4) << false
                            << "\n# ended by signal 9 (Killed) after 0.00 s\n";
    QTest::newRow("still running") << running << 0 << qint64(1234) << true
                                   << "# output ended after 1.23 s, but process 4711 is still "
                                      "running\n";
}

void TestBanner::stepEnded()
{
    QFETCH(int, end);
    QFETCH(int, number);
    QFETCH(qint64, ms);
    QFETCH(bool, atLineStart);
    QFETCH(QString, line);
    ChildOutcome outcome;
    outcome.end = ChildOutcome::End(end);
    outcome.exitCode = number;
    // One number fills both fields, so the end alone decides whether it is reported as an exit
    // code or as a signal.
    outcome.signalNumber = number;
    outcome.durationMs = ms;
    // Must match the process number spelled out in the "still running" row.
    outcome.pid = 4711;
    QCOMPARE(Banner::stepEnded(outcome, atLineStart), line);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestBanner)
#include "test_banner.moc"
