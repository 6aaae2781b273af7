/*
 * Drives the File menu of a real main window while a scripted toolkit stands in for dialogs and
 * message boxes. A test queues an answer first, then calls the command that asks for it, and
 * afterwards reads the recorded calls, the recent list and the menu captions. Preferences and
 * project files live in temporary folders made anew before each test, so the recent list starts
 * empty. The current directory is process-wide state that the tests change, so it is noted before
 * a test and put back after it.
 */
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/document/recentprojects.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "mainwindowtestcase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// File menu commands around the document: recent projects, the folders the
// file dialogs start in, and the menu's access keys.
class TestWindowCommands : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void recentListsLastEight();
    void recentEntryOpensProject();
    void recentEntryGoneIsRemovedWithNote();
    void recentSurvivesRestart();
    void dialogsStartInProjectFolderElseStartFolder();
    void altFThenPOpensTheDialog();
    void fileMenuAccessKeysOfOpenAndStop();

private:
    // Saves the current project under name in the temporary folder.
    QString saveAs(const QString &name);
    QStringList recentCaptions() const;

    // Holds the preferences. It outlives a replaced m_fixture, which lets a second window within
    // one test read what the first one stored.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_startFolder;
};

void TestWindowCommands::init()
{
    // Fresh preferences for every test, before the window reads them.
    m_config = std::make_unique<QTemporaryDir>();
    // Replacing the pointer also deletes the folder of the previous test with its saved projects.
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid() && m_files->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config->path());
    m_startFolder = QDir::currentPath();
    // Started elsewhere than in the program's folder, as from a shell.
    QDir::setCurrent(m_files->path());
    m_fixture = std::make_unique<MainWindowFixture>();
}

// Qt Test calls this after each test function, so a non-zero count of unexpected toolkit calls
// fails a test whose own checks passed.
void TestWindowCommands::cleanup()
{
    QCOMPARE(m_fixture->toolkit().unexpectedCalls(), 0);
    m_fixture.reset();
    QDir::setCurrent(m_startFolder);
}

QString TestWindowCommands::saveAs(const QString &name)
{
    const QString path = m_files->filePath(name);
    // The answer must be queued before FileSaveAs asks for it. A failed save gives only a warning,
    // because QVERIFY cannot be used in a function that returns a value.
    m_fixture->toolkit().answerDialog(path);
    if (!app()->FileSaveAs())
        qWarning("saving %s failed", qPrintable(path));
    return path;
}

QStringList TestWindowCommands::recentCaptions() const
{
    QStringList captions;
    for (QAction *action : form()->mnuFileRecent->actions())
        captions << action->text();
    return captions;
}

void TestWindowCommands::recentListsLastEight()
{
    QVERIFY(!form()->mnuFileRecent->isEnabled()); // nothing used yet
    QCOMPARE(form()->mnuFileRecent->title(), QStringLiteral("Open re&cent"));
    app()->FileNew();
    QStringList saved;
    // Prepending keeps the newest first: p10 is at index 0 and p1 at index 9, so index 4 is p6.
    for (int n = 1; n <= 10; ++n)
        saved.prepend(saveAs(QStringLiteral("p%1.kst").arg(n)));
    // Opening an older one again puts it first, once.
    QVERIFY(app()->FileOpen(saved.at(4)));
    // The eight newest are p10 down to p3. Reopening p6 adds no ninth entry but moves it from
    // index 4 to the front: p6, p10, p9, p8, p7, p5, p4, p3.
    QStringList expected = saved.mid(0, 8);
    expected.move(4, 0);
    QCOMPARE(RecentProjects::list(), expected);
    const QStringList captions = recentCaptions();
    QCOMPARE(captions.size(), 8);
    QCOMPARE(captions.first(), QStringLiteral("&1 ") + expected.first());
    QCOMPARE(captions.last(), QStringLiteral("&8 ") + expected.last());
    QVERIFY(form()->mnuFileRecent->isEnabled());
}

void TestWindowCommands::recentEntryOpensProject()
{
    m_fixture->newProject(QStringLiteral("gcc:-O=2"), QStringLiteral("SRC=a.c"));
    const QString first = saveAs(QStringLiteral("first.kst"));
    m_fixture->newProject(QStringLiteral("ld"), QStringLiteral("SRC=b.c"));
    saveAs(QStringLiteral("second & more.kst"));
    // A single ampersand in a menu text marks an access key, so the one in the file name has to
    // appear doubled.
    QCOMPARE(recentCaptions().first(),
             QStringLiteral("&1 ") + m_files->filePath(QStringLiteral("second && more.kst")));
    // Index 1 is the project saved before the latest one, first.kst.
    form()->mnuFileRecent->actions().at(1)->trigger();
    QCOMPARE(ApplicationProbe::fileName(*app()), first);
    // The window held the ld project until now, so finding gcc shows that the file's content was
    // loaded and not just its name.
    QCOMPARE(app()->Compilers()->Item(1)->Value(), QStringLiteral("gcc"));
    QCOMPARE(RecentProjects::list().first(), first);
}

void TestWindowCommands::recentEntryGoneIsRemovedWithNote()
{
    app()->FileNew();
    const QString kept = saveAs(QStringLiteral("kept.kst"));
    const QString gone = saveAs(QStringLiteral("gone.kst"));
    QVERIFY(QFile::remove(gone));
    m_fixture->toolkit().answerMessage(MsgAnswer::Ok);
    // Index 0 is gone.kst, the last one saved. The Ok for the message is queued beforehand, as the
    // message comes up during the trigger.
    form()->mnuFileRecent->actions().at(0)->trigger();
    const QList<ScriptedToolkit::Call> messages = m_fixture->toolkit().messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().text.contains(gone));
    QVERIFY(messages.first().text.contains(QStringLiteral("removed")));
    QCOMPARE(RecentProjects::list(), QStringList{kept});
    QCOMPARE(recentCaptions(), QStringList{QStringLiteral("&1 ") + kept});
    // The open project stays as it was.
    QCOMPARE(ApplicationProbe::fileName(*app()), gone);
}

void TestWindowCommands::recentSurvivesRestart()
{
    app()->FileNew();
    const QString path = saveAs(QStringLiteral("again.kst"));
    // The old window is destroyed before the new one is built, so the entry can only come from the
    // stored preferences.
    m_fixture.reset();
    m_fixture = std::make_unique<MainWindowFixture>();
    QCOMPARE(recentCaptions(), QStringList{QStringLiteral("&1 ") + path});
}

void TestWindowCommands::dialogsStartInProjectFolderElseStartFolder()
{
    ScriptedToolkit &toolkit = m_fixture->toolkit();
    // A run's "cd" moves the program's folder; dialogs still start where
    // the program was started.
    const QString started = QDir::currentPath();
    // If both folders were the same, the checks below could not tell which of them the dialogs
    // use.
    QVERIFY(started != QCoreApplication::applicationDirPath());
    QDir::setCurrent(QDir::rootPath());
    toolkit.cancelDialog();
    app()->FileOpen();
    QCOMPARE(toolkit.calls().last().settings.initialFolder, started);
    app()->FileNew();
    toolkit.cancelDialog();
    app()->FileSaveAs();
    // A new project has no file yet, so Save as falls back to the start folder just as Open did.
    QCOMPARE(toolkit.calls().last().settings.initialFolder, started);

    QDir(m_files->path()).mkdir(QStringLiteral("sub"));
    const QString path = saveAs(QStringLiteral("sub/proj.kst"));
    // The first pass checks Open and the second Save as, now that the project has a folder of its
    // own.
    for (int n = 0; n < 2; ++n) {
        toolkit.cancelDialog();
        if (n == 0)
            app()->FileOpen();
        else
            app()->FileSaveAs();
        QCOMPARE(toolkit.calls().last().settings.initialFolder, QFileInfo(path).absolutePath());
    }
}

void TestWindowCommands::altFThenPOpensTheDialog()
{
    m_fixture->toolkit().cancelDialog();
    form()->activateWindow();
    QTest::keyClick(form(), Qt::Key_F, Qt::AltModifier);
    // The menu opens through the event loop, so wait for the popup before sending it the next key.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QWidget *menu = QApplication::activePopupWidget();
    QCOMPARE(menu, form()->mnuFile);
    QTest::keyClick(menu, Qt::Key_P);
    QTRY_COMPARE(m_fixture->toolkit().calls().size(), 1);
    QCOMPARE(m_fixture->toolkit().calls().first().kind, ScriptedToolkit::Kind::FileDialog);
    QCOMPARE(m_fixture->toolkit().calls().first().dialogKind, FileDialogKind::Open);
}

void TestWindowCommands::fileMenuAccessKeysOfOpenAndStop()
{
    // Open keeps its caption; no other item of the File menu shares its key
    // or Stop's.
    QCOMPARE(form()->mnuFileOpen->text(), QStringLiteral("O&pen"));
    // Gives the character after the first ampersand in lower case, so "O&pen" gives p. Without an
    // ampersand, or with one at the very end, it gives a null character.
    auto accessKey = [](const QString &caption) {
        const qsizetype at = caption.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
    };
    const QChar open = accessKey(form()->mnuFileOpen->text());
    const QChar stop = accessKey(form()->mnuFileStop->text());
    // A null key would differ from Open's key and let the next check pass without Stop having any
    // key.
    QVERIFY(!stop.isNull());
    QVERIFY(open != stop);
    for (QAction *action : form()->mnuFile->actions()) {
        if (action == form()->mnuFileOpen || action == form()->mnuFileStop || action->isSeparator())
            continue;
        QVERIFY2(accessKey(action->text()) != open, qPrintable(action->text()));
        QVERIFY2(accessKey(action->text()) != stop, qPrintable(action->text()));
    }
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestWindowCommands)
#include "test_windowcommands.moc"
