// The editor command: File > Preferences... on the real main window, and
// opening a file with a stand-in editor that records its arguments.
#include "app/content/frmmain.h"
#include "app/output/editorcommand.h"
#include "app/output/editorlauncher.h"
#include "app/shell/frmpreferences.h"
#include "argvrecorder.h"
#include "core/run/argumentlist.h"
#include "mainwindowtestcase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The file the program keeps its preferences in, under the test's folder.
QSettings settings()
{
    // QSettings is a QObject and cannot be copied, so the object must be built in the return
    // statement itself, where C++17 constructs it straight in the caller. Its location depends on
    // the setPath() call in initTestCase(), so nothing may call this before that.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
                     QStringLiteral("Kestrune"));
}

} // namespace

// The stored command is the state that passes between the tests, the window and the launcher.
// init() clears it and builds a new main window, a test then sets it through the dialog or through
// EditorCommand::store(), and cleanup() drops the window again.
class TestEditorCommand : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void placeholdersStayOneArgumentEach_data();
    void placeholdersStayOneArgumentEach();
    void preferencesStoreTheCommand();
    void cancelKeepsTheStoredCommand();
    void editorGetsFileLineAndColumn();
    void commandThatCannotStartIsExplained_data();
    void commandThatCannotStartIsExplained();
    void defaultNamesAnInstalledEditorOrXdgOpen();

private:
    frmPreferences *openPreferences();
    QString quoted(const QString &path) const;

    // Lives as long as the test object, so the redirected settings path stays valid for all the
    // tests.
    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
};

void TestEditorCommand::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // setPath() does not affect QSettings objects that already exist, so it has to run before the
    // first one is made. Without it the tests would write to the settings of the user who runs
    // them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void TestEditorCommand::init()
{
    // The settings file outlives a single test. preferencesStoreTheCommand() expects to see the
    // default command at its start, so a command left by an earlier test must go first.
    EditorCommand::store(QString());
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestEditorCommand::cleanup()
{
    m_fixture.reset();
}

QString TestEditorCommand::quoted(const QString &path) const
{
    // Leaves the quoting to the program's own ArgumentList, so that a temporary folder with a
    // blank in its path still reads as one word of the command.
    ArgumentList list;
    list.AddItem(path);
    return list.JoinedText();
}

void TestEditorCommand::placeholdersStayOneArgumentEach_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << "ed +{line} {file}"
                           << "/a/x.c" << 3 << 4 << QStringList{"ed", "+3", "/a/x.c"};
    // The three placeholders stand in one word and must give one argument that ends in ":12:7".
    // The blank in the file name would cut it in two if the values were put in before the command
    // is split.
    QTest::newRow("blanks and quotes in the file")
        << "code --goto {file}:{line}:{column}"
        << "/a b/it's \"x\".c" << 12 << 7
        << QStringList{"code", "--goto", "/a b/it's \"x\".c:12:7"};
    QTest::newRow("shell characters are not special")
        << "ed {file}"
        << "/a/$(rm -rf x);y`z`.c" << 1 << 1 << QStringList{"ed", "/a/$(rm -rf x);y`z`.c"};
    // Line and column 0 stand for an unknown place and are passed on as 1.
    QTest::newRow("no line or column")
        << "ed -l {line} -c {column} {file}"
        << "/x" << 0 << 0 << QStringList{"ed", "-l", "1", "-c", "1", "/x"};
    // A value that was put in is not searched for placeholders again. Replacing {file} first and
    // {line} afterwards over the whole text would turn "/{line}.c" into "/5.c".
    QTest::newRow("file naming a placeholder")
        << "ed {file} {line}"
        << "/{line}.c" << 5 << 0 << QStringList{"ed", "/{line}.c", "5"};
    QTest::newRow("quoted program with a blank")
        << "'/opt/my editor/bin/ed' {file}"
        << "/x" << 1 << 1 << QStringList{"/opt/my editor/bin/ed", "/x"};
}

void TestEditorCommand::placeholdersStayOneArgumentEach()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QStringList, arguments);
    QCOMPARE(EditorCommand::arguments(command, file, line, column), arguments);
}

// Gives nullptr on failure because QVERIFY contains a plain return and cannot be used in a
// function with a result. Callers check the pointer before they use it.
frmPreferences *TestEditorCommand::openPreferences()
{
    QAction *item = form()->findChild<QAction *>(QStringLiteral("mnuFilePreferences"));
    if (!item || item->text() != QStringLiteral("Preferences…"))
        return nullptr;
    // A closed dialog deletes itself once the event loop runs.
    if (!QTest::qWaitFor([this] { return !form()->findChild<frmPreferences *>(); }))
        return nullptr;
    // The dialog is looked up right after trigger() returns, so the menu item has to create it at
    // once and must not block until it is closed.
    item->trigger();
    auto *dialog = form()->findChild<frmPreferences *>(QStringLiteral("frmPreferences"));
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void TestEditorCommand::preferencesStoreTheCommand()
{
    frmPreferences *dialog = openPreferences();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtEditorCommand->text(), EditorCommand::defaultCommand());
    // The field already holds the default command. Selecting it all makes the typed text replace
    // it instead of adding to it.
    dialog->txtEditorCommand->selectAll();
    QTest::keyClicks(dialog->txtEditorCommand, QStringLiteral("myed +{line} {file}"));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    // The raw setting is checked apart from EditorCommand::current(), which shows that Ok wrote
    // the file's key and that the reader finds the same text.
    QCOMPARE(settings().value(EditorCommand::settingsKey()).toString(),
             QStringLiteral("myed +{line} {file}"));
    QCOMPARE(EditorCommand::current(), QStringLiteral("myed +{line} {file}"));
    // Shown again the next time; Default brings back the default, and Ok
    // with it removes the setting.
    dialog = openPreferences();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtEditorCommand->text(), QStringLiteral("myed +{line} {file}"));
    QTest::mouseClick(dialog->cmdDefault, Qt::LeftButton);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QVERIFY(!settings().contains(EditorCommand::settingsKey()));
}

void TestEditorCommand::cancelKeepsTheStoredCommand()
{
    EditorCommand::store(QStringLiteral("kept {file}"));
    frmPreferences *dialog = openPreferences();
    QVERIFY(dialog);
    dialog->txtEditorCommand->selectAll();
    QTest::keyClicks(dialog->txtEditorCommand, QStringLiteral("other {file}"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(EditorCommand::current(), QStringLiteral("kept {file}"));
}

void TestEditorCommand::editorGetsFileLineAndColumn()
{
    ArgvRecorder editor(m_folder.path());
    // The template becomes "--at=42,7" and the file, each as one argument. The recorder's path is
    // quoted because it lies in a temporary folder whose name the test does not choose.
    EditorCommand::store(quoted(editor.program()) + QStringLiteral(" --at={line},{column} {file}"));
    const QString file = m_folder.path() + QStringLiteral("/a b; $x.c");
    QVERIFY(EditorLauncher::open(file, 42, 7));
    // A true result only says that the editor was launched. Its arguments are recorded by another
    // process, so the test waits for wasStarted() before it reads them.
    QTRY_VERIFY(editor.wasStarted());
    QCOMPARE(editor.arguments(), (QStringList{QStringLiteral("--at=42,7"), file}));
    QVERIFY(m_fixture->toolkit().calls().isEmpty());
}

// Each row fails in another way. In the last one the program exists, but its 200000 character
// argument exceeds the 131072 bytes that Linux with 4 KiB pages allows for one argument, so
// starting it fails.
void TestEditorCommand::commandThatCannotStartIsExplained_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not in PATH") << "no-such-editor-here {file}"
                                 << "no program no-such-editor-here was found in PATH";
    QTest::newRow("no such file") << "/nonexistent/editor {file}"
                                  << "";
    QTest::newRow("blank") << "''"
                           << "it names no program";
    // One argument longer than the system passes to a program.
    QTest::newRow("too long") << "/bin/true {file} " + QString(200000, u'x')
                              << "Argument list too long";
}

void TestEditorCommand::commandThatCannotStartIsExplained()
{
    QFETCH(QString, command);
    QFETCH(QString, reason);
    EditorCommand::store(command);
    // The answer has to be queued before open(), which shows its message before it returns.
    m_fixture->toolkit().answerMessage(MsgAnswer::Ok);
    QVERIFY(!EditorLauncher::open(QStringLiteral("/x.c"), 1, 1));
    const auto messages = m_fixture->toolkit().messages();
    QCOMPARE(messages.size(), 1);
    const QString text = messages.constFirst().text;
    // The message repeats the command exactly as stored, placeholders included, and not the
    // arguments made from it.
    QVERIFY2(text.startsWith(QStringLiteral("The editor command \"") + command +
                             QStringLiteral("\" could not be started: ")),
             qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // A reason is always given.
    QVERIFY(text.section(QStringLiteral("started: "), 1).size() > 12);
    QCOMPARE(messages.constFirst().icon, MsgIcon::Exclamation);
}

void TestEditorCommand::defaultNamesAnInstalledEditorOrXdgOpen()
{
    // The default depends on what the machine has installed, so the test checks its properties
    // instead of a fixed text. A machine with no known editor passes with xdg-open, even if that
    // is not in PATH.
    const QString command = EditorCommand::defaultCommand();
    QVERIFY(command.contains(QStringLiteral("{file}")));
    const QStringList arguments = EditorCommand::arguments(command, QStringLiteral("/x"), 2, 3);
    QVERIFY(!QStandardPaths::findExecutable(arguments.constFirst()).isEmpty() ||
            arguments.constFirst() == QStringLiteral("xdg-open"));
}

// The tests show real widgets, which need the application object that QTEST_MAIN creates.
QTEST_MAIN(TestEditorCommand)
#include "test_editorcommand.moc"
