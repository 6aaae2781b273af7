// Patterns of the user's own: read before the built-in recognisers, kept in
// the preferences, edited in File > Preferences (real widgets, real keys and
// clicks), and used by the output window's runs.
#include "app/output/outputdiagnostics.h"
#include "app/shell/frmpreferences.h"
#include "app/shell/userpatternseditor.h"
#include "core/diagnostics/diagnosticscanner.h"
#include "core/diagnostics/userpatternrecogniser.h"
#include "core/diagnostics/userpatternstore.h"
#include "core/run/banner.h"
#include "toolrun.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Severity = Diagnostic::Severity;

// Reads output as one whole step with a scanner of its own, so no state passes from one call to
// the next. The patterns are set before beginStep, and the result is taken only after endStep.
// "/w" is the step's directory; patternsReadLines hands the same one to ToolRun::mismatch, which
// shows paths relative to it.
std::vector<Diagnostic> scan(const UserPatterns &patterns, const QByteArray &output)
{
    DiagnosticScanner scanner;
    scanner.setUserPatterns(patterns);
    scanner.beginStep(0, QStringLiteral("/w"));
    scanner.feed(output);
    scanner.endStep();
    return scanner.diagnostics();
}

// Opens the store's settings directly, so that a test can change an entry without going through
// UserPatternStore. QSettings cannot be copied; returning it by value works because C++17 builds
// the temporary straight in the caller's variable.
QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
                     QStringLiteral("Kestrune"));
}

} // namespace

class TestUserPatterns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void patternsReadLines_data();
    void patternsReadLines();
    void aSlowPatternIsSwitchedOff();
    void invalidExpressionsAreRefusedWithTheirError_data();
    void invalidExpressionsAreRefusedWithTheirError();
    void storedPatternsComeBackInOrder();
    void preferencesEditThePatterns();
    void theWindowsRunsUseThem();

private:
    // Lives as long as the test object, so the folder is deleted only after the last test has used
    // it.
    QTemporaryDir m_settings;
};

// Runs once before the tests. setPath reaches only QSettings objects made after the call, so it
// has to come before the first use of the store. When the folder could not be made, the check
// fails here and Qt Test skips the test functions.
void TestUserPatterns::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

// Runs before each test function and each data row. Storing an empty list wipes what the one
// before left; preferencesEditThePatterns, for example, counts on a list of 0 rows when the dialog
// opens.
void TestUserPatterns::init()
{
    UserPatternStore::store({});
}

void TestUserPatterns::patternsReadLines_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("severity"); // fixed; "" for none
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected"); // ToolRun::compact

    const QString checker = QStringLiteral(
        R"(^check (?<file>\S+) line (?<line>\d+)(?: col (?<column>\d+))?(?: \[(?<severity>\w+)\])? (?<message>.*)$)");
    QTest::newRow("every group") << checker << ""
                                 << QByteArray("check src/a.txt line 3 col 7 [warning] odd\n")
                                 << QStringList{"warning src/a.txt:3:7 odd"};
    // The groups that took no part give column 0 and the severity error.
    QTest::newRow("no severity group gives an error")
        << checker << "" << QByteArray("check a.txt line 3 odd\n")
        << QStringList{"error a.txt:3:0 odd"};
    // The line itself says [error], yet the result is a note: the pattern's own severity goes
    // before the captured one.
    QTest::newRow("a fixed severity wins")
        << checker << "note" << QByteArray("check a.txt line 3 [error] odd\n")
        << QStringList{"note a.txt:3:0 odd"};
    QTest::newRow("no message group: the line is the message")
        << QStringLiteral(R"(^(?<file>\w+\.txt)#(?<line>\d+))") << ""
        << QByteArray("a.txt#12 something\n") << QStringList{"error a.txt:12:0 a.txt#12 something"};
    // The built-in forms pass a line without a colon by; a user's is asked.
    QTest::newRow("a line without a colon")
        << QStringLiteral(R"(^FAIL (?<file>\S+) (?<line>\d+)$)") << ""
        << QByteArray("FAIL x.txt 4\n") << QStringList{"error x.txt:4:0 FAIL x.txt 4"};
    // A built-in form would read this line as an error at column 2. The expected warning at column
    // 0 can only come from the user's pattern, which skips the column without capturing it.
    QTest::newRow("before the built-in recognisers")
        << QStringLiteral(R"(^(?<file>[^:]+):(?<line>\d+):\d+: error: (?<message>.*)$)")
        << "warning" << QByteArray("x.c:1:2: error: only a warning here\n")
        << QStringList{"warning x.c:1:0 only a warning here"};
    // "checking" begins like "check" but has no blank after it, so the checker expression fails
    // there and the line gives no diagnostic at all.
    QTest::newRow("lines it does not match go to the built-in ones")
        << checker << "" << QByteArray("x.c:1:2: error: e\nchecking all files\n")
        << QStringList{"error x.c:1:2 e"};
}

void TestUserPatterns::patternsReadLines()
{
    QFETCH(QString, expression);
    QFETCH(QString, severity);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    // A list of one pattern: name, expression and the fixed severity, where "" means that the
    // pattern has none.
    const UserPatterns patterns{
        {QStringLiteral("mine"), expression, UserPatternStore::severityFromText(severity)}};
    const auto found = scan(patterns, output);
    // The number of diagnostics must agree exactly, but each expected row need only be the
    // beginning of what was found.
    const QString difference = ToolRun::mismatch(found, expected, QStringLiteral("/w"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A pattern that backtracks without end on every line is given up after
// its time, so that reading the output goes on.
void TestUserPatterns::aSlowPatternIsSwitchedOff()
{
    // The b at the end of each line keeps $ from matching after the a's, so the engine tries one
    // way after another of dividing them between the two plus signs: 2^39 ways for the full run of
    // 40.
    QByteArray output;
    for (int i = 0; i < 4000; ++i)
        output += QByteArray(40, 'a') + "b\n";
    // A line for the built-in recognisers at the very end, which is reached only if the scan
    // outlives the slow pattern.
    output += "x.c:1:2: error: still read\n";
    const auto found =
        scan({{QStringLiteral("hopeless"), QStringLiteral("(a+)+$"), std::nullopt}}, output);
    // One note for the pattern, not one for each of the 4000 lines, and then the error of the last
    // line.
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found.front().severity, Severity::Note);
    QVERIFY2(found.front().message.contains(QLatin1String("\"hopeless\" is too slow")),
             qPrintable(found.front().message));
    QCOMPARE(found.back().message, QStringLiteral("still read"));
}

void TestUserPatterns::invalidExpressionsAreRefusedWithTheirError_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("problem"); // empty: valid
    QTest::newRow("valid") << "^(?<file>.*)$"
                           << "";
    // This text and the next are PCRE2's own, as QRegularExpression reports them.
    QTest::newRow("open class") << "(?<file>[a-"
                                << "missing terminating ] for character class";
    QTest::newRow("open group") << "(abc"
                                << "missing closing parenthesis";
    // An empty expression compiles in QRegularExpression, so this refusal is a rule of UserPattern
    // itself.
    QTest::newRow("empty") << ""
                           << "the expression is empty";
}

void TestUserPatterns::invalidExpressionsAreRefusedWithTheirError()
{
    QFETCH(QString, expression);
    QFETCH(QString, problem);
    const QString found = UserPattern::problemOf(expression);
    // An empty problem marks a valid row. For the others only the beginning is compared, so that
    // more may follow the engine's text.
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.startsWith(problem), qPrintable(found));
}

void TestUserPatterns::storedPatternsComeBackInOrder()
{
    // One pattern without a fixed severity and one with, so that both forms make the round trip.
    const UserPatterns patterns{
        {QStringLiteral("one"), QStringLiteral("^a(?<line>\\d+)"), std::nullopt},
        {QStringLiteral("two"), QStringLiteral("^b"), Severity::Warning}};
    UserPatternStore::store(patterns);
    QCOMPARE(UserPatternStore::load(), patterns);
    // A pattern spoiled by hand in the file (arrays count from 1) is left
    // out, the others kept.
    QSettings s = settings();
    // Entry 2 is the pattern "two"; "(b" lacks its closing parenthesis and no longer compiles.
    s.setValue(QStringLiteral("UserPatterns/2/expression"), QStringLiteral("(b"));
    // Writes the change out now instead of when s is destroyed or the event loop next runs.
    s.sync();
    QCOMPARE(UserPatternStore::load(), UserPatterns{patterns.constFirst()});
}

// Goes through the dialog twice. The first time a pattern is added, refused while its expression
// is broken, completed and stored; the second time it is shown again and removed. After the first
// closing, dialog is fetched anew and the editor is reached through it.
void TestUserPatterns::preferencesEditThePatterns()
{
    QWidget parent;
    parent.show();
    frmPreferences *dialog = frmPreferences::openOver(&parent);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    UserPatternsEditor *editor = dialog->patterns;
    QCOMPARE(editor->lstPatterns->count(), 0);
    // With no pattern in the list there is nothing to edit, so the field is disabled.
    QVERIFY(!editor->txtPatternExpression->isEnabled());
    QTest::mouseClick(editor->cmdAddPattern, Qt::LeftButton);
    QCOMPARE(editor->lstPatterns->count(), 1);
    // The focus may arrive only after some events have been handled, hence the retrying check.
    QTRY_VERIFY(editor->txtPatternExpression->hasFocus());
    // Stops inside the character class, so the expression is invalid at this point and the error
    // shows while typing, before Ok.
    QTest::keyClicks(editor->txtPatternExpression, QStringLiteral("^(?<file>[a-"));
    QVERIFY(editor->lblPatternError->isVisible());
    QVERIFY2(editor->lblPatternError->text().contains(
                 QLatin1String("missing terminating ] for character class")),
             qPrintable(editor->lblPatternError->text()));
    // Ok refuses it and says why; nothing is stored.
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QVERIFY(editor->lblPatternError->text().contains(QLatin1String("cannot be used")));
    QVERIFY(UserPatternStore::load().isEmpty());
    // Goes on where the first part ended: "[a-" and "z]+)" close the class and the group, and the
    // error disappears without another click.
    QTest::keyClicks(editor->txtPatternExpression, QStringLiteral("z]+):(?<line>\\d+)"));
    QVERIFY(!editor->lblPatternError->isVisible());
    // Selected first, so that typing replaces the name the field already holds.
    editor->txtPatternName->selectAll();
    QTest::keyClicks(editor->txtPatternName, QStringLiteral("zed"));
    QCOMPARE(editor->lstPatterns->item(0)->text(), QStringLiteral("zed"));
    editor->cboPatternSeverity->setFocus();
    // Two steps down from the entry a new pattern starts with lead to the warning, as the stored
    // severity shows below.
    QTest::keyClick(editor->cboPatternSeverity, Qt::Key_Down);
    QTest::keyClick(editor->cboPatternSeverity, Qt::Key_Down);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    const UserPatterns stored = UserPatternStore::load();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.constFirst().name, QStringLiteral("zed"));
    QCOMPARE(stored.constFirst().expression, QStringLiteral("^(?<file>[a-z]+):(?<line>\\d+)"));
    QCOMPARE(stored.constFirst().severity, std::optional(Severity::Warning));

    // Shown again; Remove takes it out.
    dialog = frmPreferences::openOver(&parent);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->patterns->lstPatterns->count(), 1);
    QCOMPARE(dialog->patterns->txtPatternName->text(), QStringLiteral("zed"));
    QTest::mouseClick(dialog->patterns->cmdRemovePattern, Qt::LeftButton);
    QCOMPARE(dialog->patterns->lstPatterns->count(), 0);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(UserPatternStore::load().isEmpty());
}

void TestUserPatterns::theWindowsRunsUseThem()
{
    // Stored before the OutputDiagnostics object exists, so the pattern is there whenever the
    // object reads the store.
    UserPatternStore::store({{QStringLiteral("lint"),
                              QStringLiteral(R"(^LINT (?<file>\S+) (?<line>\d+) (?<message>.*)$)"),
                              Severity::Warning}});
    OutputDiagnostics diagnostics;
    // Connected before any output goes in, so that an early signal is not missed.
    QSignalSpy settled(&diagnostics, &OutputDiagnostics::settled);
    diagnostics.clear();
    const QString issue = QStringLiteral("lint");
    // The calls follow the order of a run: banner, output, end of the step. The results are read
    // only after settled has come, for which the test waits up to 10 seconds.
    diagnostics.banner(issue, Banner::startSucceeded(), "banner\n");
    diagnostics.output("LINT a.txt 3 trailing blank\n");
    diagnostics.stepEnded();
    QVERIFY(settled.wait(10000));
    // Only the LINT line counts; the banner text gives no diagnostic.
    QCOMPARE(diagnostics.diagnostics().size(), size_t(1));
    QCOMPARE(diagnostics.diagnostics().front().severity, Severity::Warning);
    QCOMPARE(diagnostics.diagnostics().front().message, QStringLiteral("trailing blank"));
}

// Makes a QApplication, which the dialog's widgets need.
QTEST_MAIN(TestUserPatterns)
#include "test_userpatterns.moc"
