/*
 * Tests the document commands on a running application: new, open, save, save as, quit and opening
 * from the command line. For each test init makes a folder, a scripted toolkit and the application
 * in that order, and cleanup takes them down in reverse. A test queues its answers first, then
 * runs the command, then looks at the recorded calls, the project trees, the caption or the files
 * on disk. The changed flag and the file name are reached by reference through ApplicationProbe,
 * so a test can set its starting state directly.
 */
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/content/valuebox.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/propertybag.h"
#include "kestrune_version.h"
#include "mainwindowfixture.h"
#include "projecttree.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// New, Open, Save, Save as and the save prompts, with every dialog and
// message answered by the scripted toolkit.
class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newOnUnchangedProjectAsksNothing();
    void newOnChangedProject_data();
    void newOnChangedProject();
    void openAsksBeforeTheDialog();
    void openDialogCancelledChangesNothing();
    void openByVersion_data();
    void openByVersion();
    void openKeepsTabChoiceOfVersion3();
    void openFailureKeepsProject_data();
    void openFailureKeepsProject();
    void saveUnnamedAsksForName();
    void captionNamesTheFileOnceSaved();
    void openKeepsTheAbsoluteName();
    void saveAsFailureKeepsNameAndFlag();
    void saveOverLongerFileLeavesNewLength();
    void dialogSettings();
    void confirmDiscardNoKeepsChangedFlag();
    void quitYesSavesOrStays_data();
    void quitYesSavesOrStays();
    void commandLineOpensFirstArgument();

private:
    // Asked anew on each call, since commandLineOpensFirstArgument replaces the application and a
    // successful Quit leaves none.
    Application *app() const { return modMain::MainApplication(); }
    frmMain *form() const { return app()->form(); }
    // Gives the application's own flag, not a copy, so assigning to it makes the project count as
    // changed without an edit.
    bool &changed() { return ApplicationProbe::changed(*app()); }
    QString &fileName() { return ApplicationProbe::fileName(*app()); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes a file of the given version with one compiler "cc" and, for
    // version 3, the variable SRC.
    QString writeFile(const QString &name, int version);
    QString dumpProject() const;

    ScriptedToolkit *m_toolkit = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The toolkit has to live as long as the application: it is made before Main and deleted after
    // Shutdown.
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
}

void TestDocument::cleanup()
{
    // Whatever a test checks itself, it must also leave this count at zero.
    QCOMPARE(m_toolkit->unexpectedCalls(), 0);
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    m_dir.reset();
}

QString TestDocument::writeFile(const QString &name, int version)
{
    auto compilers = ProjectTree::make(dnsCompilers, QStringLiteral("cc:-c=main.c"));
    auto variables = ProjectTree::make(dnsVariables, QStringLiteral("SRC=main.c"));
    // These are the version 3 bytes; the older formats are made by taking them apart and packing
    // the Compilers bag anew.
    QByteArray bytes = ProjectFile::write(*compilers, *variables);
    if (version != 3) {
        // Older files: the identification differs and there are no variables
        // (version 2) or the file bag is the compilers' collection (version 1).
        PropertyBag file;
        QString error;
        // setContents stands outside Q_ASSERT, since the macro does not evaluate its expression in
        // builds without assertions.
        const bool ok = file.setContents(bytes, &error);
        Q_ASSERT(ok);
        PropertyBag content;
        file.ReadBag(QStringLiteral("_Content"), &content, &error);
        PropertyBag collection;
        content.ReadBag(QStringLiteral("Compilers"), &collection, &error);
        if (version == 1) {
            bytes = collection.Contents();
        } else {
            PropertyBag newContent;
            newContent.WriteProperty(QStringLiteral("Compilers"), collection.Contents());
            PropertyBag newFile;
            newFile.WriteProperty(QStringLiteral("_FileFormatDescription"),
                                  QStringLiteral("Kestrune File Version 0.2"));
            newFile.WriteProperty(QStringLiteral("_FileFormatIdentification"),
                                  QStringLiteral("KESTRF#0002"));
            newFile.WriteProperty(QStringLiteral("_Content"), newContent.Contents());
            bytes = newFile.Contents();
        }
    }
    compilers->Dispose();
    variables->Dispose();
    QFile file(path(name));
    // A short write counts as failure too. The file is closed when the function returns, so a test
    // can open it at once.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path(name);
}

QString TestDocument::dumpProject() const
{
    // Both trees go into one text, so comparing it before and after a command shows a changed key,
    // type, on/off state or value in either.
    return ProjectTree::dump(*app()->Compilers()) + QStringLiteral("|") +
           ProjectTree::dump(*app()->Variables());
}

void TestDocument::newOnUnchangedProjectAsksNothing()
{
    // Nothing has changed since init, so no question is due. The checks below spell out the
    // default project: one unnamed compiler with one unnamed parameter whose value is ${FILE1},
    // and the variable FILE1 with one empty value.
    app()->FileNew();
    QVERIFY(m_toolkit->calls().isEmpty());
    DataNodes *compilers = app()->Compilers();
    QCOMPARE(compilers->Count(), 1);
    DataNode *compiler = compilers->Item(1);
    QVERIFY(compiler->Value().isEmpty());
    QCOMPARE(compiler->Childs()->Count(), 1);
    DataNode *parameter = compiler->Childs()->Item(1);
    QVERIFY(parameter->Value().isEmpty());
    QCOMPARE(parameter->Childs()->Count(), 1);
    QCOMPARE(parameter->Childs()->Item(1)->Value(), QStringLiteral("${FILE1}"));
    QVERIFY(compiler->Active() && parameter->Active() && parameter->Childs()->Item(1)->Active());
    QCOMPARE(app()->Variables()->Count(), 1);
    DataNode *variable = app()->Variables()->Item(1);
    QCOMPARE(variable->Value(), QStringLiteral("FILE1"));
    QCOMPARE(variable->Childs()->Count(), 1);
    QVERIFY(variable->Childs()->Item(1)->Value().isEmpty());
    QVERIFY(fileName().isEmpty());
    QVERIFY(!changed());
    QCOMPARE(MainWindowFixture::shownCaption(form()),
             QStringLiteral("New File - Kestrune " KESTRUNE_VERSION_STRING));
    QVERIFY(form()->mnuFileSave->isEnabled());
    QVERIFY(form()->mnuFileSaveAs->isEnabled());
    QVERIFY(form()->mnuFileRun->isEnabled());
    QCOMPARE(form()->tabContent->tabCount(), 2);
}

void TestDocument::newOnChangedProject_data()
{
    // clang-format off
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs"); // "" = the dialog is cancelled
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("fileWritten");
    // replaced and fileWritten differ for No alone, where the old project is dropped without a
    // file. In the last row the folder nodir does not exist, so the save fails and the old project
    // has to stay.
    QTest::newRow("no")                  << int(MsgAnswer::No)     << ""         << true  << false;
    QTest::newRow("cancel")              << int(MsgAnswer::Cancel) << ""         << false << false;
    QTest::newRow("yes, dialog cancelled") << int(MsgAnswer::Yes)  << ""         << false << false;
    QTest::newRow("yes, saved")          << int(MsgAnswer::Yes)    << "old.kst"  << true  << true;
    QTest::newRow("yes, save fails")     << int(MsgAnswer::Yes)    << "nodir/old.kst" << false << false;
    // clang-format on
}

void TestDocument::newOnChangedProject()
{
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, replaced);
    QFETCH(bool, fileWritten);
    app()->FileNew();
    app()->Compilers()->Item(1)->SetValue(QStringLiteral("unsaved work"));
    changed() = true;
    m_toolkit->reset();
    // The answers follow the order of the calls: the question comes first, and a dialog is due
    // only after Yes.
    m_toolkit->answerMessage(MsgAnswer(answer));
    if (answer == int(MsgAnswer::Yes)) {
        if (saveAs.isEmpty())
            m_toolkit->cancelDialog();
        else
            m_toolkit->answerDialog(path(saveAs));
    }
    app()->FileNew();
    const ScriptedToolkit::Call ask = m_toolkit->calls().first();
    QCOMPARE(ask.text, QStringLiteral("changed; FileSave?"));
    QCOMPARE(ask.buttons, MsgButtons::YesNoCancel);
    QCOMPARE(ask.icon, MsgIcon::None);
    QVERIFY(ask.title.isEmpty()); // the plain title
    const QString first = app()->Compilers()->Item(1)->Value();
    // The new project's compiler has an empty value and the old one holds "unsaved work", so this
    // value tells which project is in place.
    QCOMPARE(first.isEmpty(), replaced);
    QCOMPARE(changed(), !replaced);
    // With an empty saveAs, path() names the temporary folder itself, which exists, so that case
    // has to be excluded.
    QCOMPARE(QFile::exists(path(saveAs)) && !saveAs.isEmpty(), fileWritten);
    if (saveAs.contains(QLatin1Char('/'))) {
        // The failed write was reported, naming the file.
        QCOMPARE(m_toolkit->messages().size(), 2);
        QVERIFY(m_toolkit->messages().last().text.contains(path(saveAs)));
        QCOMPARE(m_toolkit->messages().last().icon, MsgIcon::Critical);
    }
}

void TestDocument::openAsksBeforeTheDialog()
{
    app()->FileNew();
    changed() = true;
    // No dialog answer is queued, and the one recorded call must be the message: after Cancel the
    // open dialog may not come up.
    m_toolkit->answerMessage(MsgAnswer::Cancel);
    form()->mnuFileOpen->trigger();
    QCOMPARE(m_toolkit->calls().size(), 1);
    QCOMPARE(m_toolkit->calls().first().kind, ScriptedToolkit::Kind::Message);
    QVERIFY(changed());
}

void TestDocument::openDialogCancelledChangesNothing()
{
    const QString file = writeFile(QStringLiteral("a.kst"), 3);
    QVERIFY(app()->FileOpen(file));
    const QString before = dumpProject();
    // The project just opened is unchanged, so FileOpen without a name goes straight to the
    // dialog.
    m_toolkit->cancelDialog();
    QVERIFY(!app()->FileOpen());
    QCOMPARE(fileName(), file);
    QCOMPARE(dumpProject(), before);
    QCOMPARE(MainWindowFixture::shownCaption(form()),
             QStringLiteral("a.kst - Kestrune " KESTRUNE_VERSION_STRING));
}

void TestDocument::openByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("firstVariable");
    // The older formats carry no variables, so the project is expected to have FILE1 and a single
    // tab; version 3 brings its own SRC and two tabs.
    QTest::newRow("version 1") << 1 << 1 << "FILE1";
    QTest::newRow("version 2") << 2 << 1 << "FILE1";
    QTest::newRow("version 3") << 3 << 2 << "SRC";
}

void TestDocument::openByVersion()
{
    QFETCH(int, version);
    QFETCH(int, tabs);
    QFETCH(QString, firstVariable);
    const QString file = writeFile(QStringLiteral("demo.kst"), version);
    QVERIFY(app()->FileOpen(file));
    QVERIFY(m_toolkit->calls().isEmpty());
    QCOMPARE(fileName(), file);
    QVERIFY(!changed());
    QCOMPARE(MainWindowFixture::shownCaption(form()),
             QStringLiteral("demo.kst - Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(form()->tabContent->tabCount(), tabs);
    QCOMPARE(form()->tabContent->tabCaption(1), QStringLiteral("Compilers"));
    QCOMPARE(app()->Compilers()->Item(1)->Value(), QStringLiteral("cc"));
    QCOMPARE(app()->Variables()->Count(), 1);
    QCOMPARE(app()->Variables()->Item(1)->Value(), firstVariable);
    QVERIFY(form()->mnuFileRun->isEnabled());
}

void TestDocument::openKeepsTabChoiceOfVersion3()
{
    // Tab 2 is chosen before the file is opened. A version 3 file shows two tabs, so the choice
    // can stand, in the application as well as in the tab strip.
    ApplicationProbe::setContentActive(*app(), 2);
    QVERIFY(app()->FileOpen(writeFile(QStringLiteral("v3.kst"), 3)));
    QCOMPARE(app()->ContentActive(), 2);
    QCOMPARE(form()->tabContent->selectedIndex(), 2);
}

void TestDocument::openFailureKeepsProject_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: the file does not exist
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.kst" << QByteArray() << "No such file";
    // QByteArray("") is empty but not null, so this file is created with no bytes, unlike the
    // missing one above.
    QTest::newRow("empty")   << "empty.kst" << QByteArray("") << "empty";
    QTest::newRow("text")    << "text.kst" << QByteArray("hello, world\n") << "not a Kestrune";
    // clang-format on
}

void TestDocument::openFailureKeepsProject()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString good = writeFile(QStringLiteral("good.kst"), 3);
    QVERIFY(app()->FileOpen(good));
    // The edit and the flag make the kept project recognisable: loading good.kst again would bring
    // back cc and clear the flag.
    app()->Compilers()->Item(1)->SetValue(QStringLiteral("edited"));
    changed() = true;
    const QString before = dumpProject();
    if (!content.isNull()) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    m_toolkit->answerMessage(MsgAnswer::No); // do not save the edit first
    QVERIFY(!app()->FileOpen(path(name)));
    // The question about saving comes first and the error second, so last() is the error.
    QCOMPARE(m_toolkit->messages().size(), 2);
    const ScriptedToolkit::Call error = m_toolkit->messages().last();
    QVERIFY2(error.text.contains(path(name)), qPrintable(error.text));
    QVERIFY2(error.text.contains(reason, Qt::CaseInsensitive), qPrintable(error.text));
    QCOMPARE(error.icon, MsgIcon::Critical);
    QCOMPARE(error.title, QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(fileName(), good);
    // Answering No does not clear the flag, so after the failed open the edit still counts as
    // unsaved.
    QVERIFY(changed());
    QCOMPARE(dumpProject(), before);
    QCOMPARE(form()->tabContent->tabCount(), 2);
}

void TestDocument::saveUnnamedAsksForName()
{
    app()->FileNew();
    changed() = true;
    // With no file name FileSave turns to the save dialog, and cancelling that makes it return
    // false with the flag still set.
    m_toolkit->cancelDialog();
    QVERIFY(!app()->FileSave());
    QVERIFY(changed());
    QVERIFY(fileName().isEmpty());
    QCOMPARE(m_toolkit->calls().size(), 1);
    QCOMPARE(m_toolkit->calls().first().dialogKind, FileDialogKind::Save);
}

void TestDocument::captionNamesTheFileOnceSaved()
{
    const QString caption = QStringLiteral("%1 - Kestrune " KESTRUNE_VERSION_STRING);
    // caption keeps its %1, as arg returns a new string, so the same pattern serves for each state
    // below.
    auto shown = [this] { return MainWindowFixture::shownCaption(form()); };
    app()->FileNew();
    QCOMPARE(shown(), caption.arg(u"New File"_qs));
    QVERIFY(!form()->isWindowModified());
    // An edit confirmed with OK marks the window as modified.
    form()->txtValue->setFocus();
    QTest::keyClicks(form()->txtValue, u"cc"_qs);
    QTest::mouseClick(form()->cmdOK, Qt::LeftButton);
    QVERIFY(changed());
    QVERIFY(form()->isWindowModified());
    QCOMPARE(shown(), caption.arg(u"New File*"_qs));
    // The first save names the file at once, and the mark goes.
    m_toolkit->answerDialog(path(QStringLiteral("named.kst")));
    form()->mnuFileSave->trigger();
    QVERIFY(!changed());
    QCOMPARE(fileName(), path(QStringLiteral("named.kst")));
    QCOMPARE(shown(), caption.arg(u"named.kst"_qs));
    QVERIFY(!form()->isWindowModified());
    app()->Refresh();
    QCOMPARE(shown(), caption.arg(u"named.kst"_qs));
    // The written file reads back as the same project.
    const QString before = dumpProject();
    // The flag is clear after the save, so reopening asks nothing, and the dump then compares the
    // file's content with the tree that was in memory.
    QVERIFY(app()->FileOpen(path(QStringLiteral("named.kst"))));
    QCOMPARE(dumpProject(), before);
}

void TestDocument::openKeepsTheAbsoluteName()
{
    const QString file = writeFile(QStringLiteral("rel.kst"), 3);
    const QString startedIn = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // The relative name below is found only while the folder that holds the file is the current
    // one.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const bool opened = app()->FileOpen(QStringLiteral("rel.kst"));
    // A run's "cd" moves the program's folder; the project stays where it is.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QVERIFY(opened);
    QCOMPARE(fileName(), file);
    changed() = true;
    // The result is kept and checked after the start folder is restored, since a failing QVERIFY
    // leaves the function at once.
    const bool saved = app()->FileSave();
    QVERIFY(QDir::setCurrent(startedIn));
    QVERIFY(saved);
    // Had the name been kept as rel.kst, the save would have gone to this other folder.
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(u"rel.kst"_qs)));
    QVERIFY(app()->FileOpen(file));
}

void TestDocument::saveAsFailureKeepsNameAndFlag()
{
    const QString good = writeFile(QStringLiteral("good.kst"), 3);
    QVERIFY(app()->FileOpen(good));
    // Read inside a lambda so that the file is closed again before the save is tried.
    const QByteArray oldBytes = [&] {
        QFile f(good);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    changed() = true;
    // These folders do not exist, so the write fails after the dialog has returned a name. The old
    // name, the flag and the bytes of good.kst must then be as before.
    const QString target = path(QStringLiteral("no/such/folder/x.kst"));
    m_toolkit->answerDialog(target);
    QVERIFY(!app()->FileSaveAs());
    QCOMPARE(fileName(), good);
    QVERIFY(changed());
    // The unsaved changes are still marked.
    QCOMPARE(MainWindowFixture::shownCaption(form()),
             QStringLiteral("good.kst* - Kestrune " KESTRUNE_VERSION_STRING));
    const ScriptedToolkit::Call error = m_toolkit->messages().last();
    QVERIFY2(error.text.contains(target), qPrintable(error.text));
    QFile f(good);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), oldBytes);
}

void TestDocument::saveOverLongerFileLeavesNewLength()
{
    const QString file = path(QStringLiteral("long.kst"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 1 << 20 is 1048576 bytes, far more than the new project needs; a save that did not cut
        // the file would leave x bytes behind its end.
        f.write(QByteArray(1 << 20, 'x'));
    }
    app()->FileNew();
    // With the name set directly, FileSave needs no dialog, and none is scripted.
    fileName() = file;
    QVERIFY(app()->FileSave());
    // The project has not changed since the save, so writing it again must give the same bytes.
    const QByteArray expected = ProjectFile::write(*app()->Compilers(), *app()->Variables());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
}

void TestDocument::dialogSettings()
{
    // The fresh project is unchanged, so neither command puts a question first, and the two
    // recorded calls are the dialogs: open at 0, save at 1.
    app()->FileNew();
    m_toolkit->cancelDialog();
    app()->FileOpen();
    m_toolkit->cancelDialog();
    app()->FileSaveAs();
    QCOMPARE(m_toolkit->calls().size(), 2);
    const FileDialogSettings open = m_toolkit->calls().at(0).settings;
    const FileDialogSettings save = m_toolkit->calls().at(1).settings;
    QCOMPARE(m_toolkit->calls().at(0).dialogKind, FileDialogKind::Open);
    QCOMPARE(m_toolkit->calls().at(1).dialogKind, FileDialogKind::Save);
    QCOMPARE(open.title, QStringLiteral("Open File - Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(save.title, QStringLiteral("FileSave File As - Kestrune " KESTRUNE_VERSION_STRING));
    for (const FileDialogSettings &s : {open, save}) {
        QCOMPARE(s.defaultExtension, QStringLiteral(".kst"));
        QCOMPARE(s.filter, QStringLiteral("Kestrune Files|*.kst"));
        QVERIFY(s.hideReadOnly);
    }
    // Opening demands an existing file and folder; saving may name a new file, so it has the
    // overwrite question instead.
    QVERIFY(open.fileMustExist && open.pathMustExist && !open.overwritePrompt);
    QVERIFY(!save.fileMustExist && !save.pathMustExist && save.overwritePrompt);
}

void TestDocument::confirmDiscardNoKeepsChangedFlag()
{
    app()->FileNew();
    changed() = true;
    m_toolkit->answerMessage(MsgAnswer::No);
    // True lets the caller go on. The flag stays set because the caller can still fail, as in
    // openFailureKeepsProject, where the old project remains.
    QVERIFY(ApplicationProbe::confirmDiscard(*app()));
    QVERIFY(changed());
}

void TestDocument::quitYesSavesOrStays_data()
{
    // clang-format off
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("quits");
    QTest::newRow("save completes") << "saved.kst" << true;
    QTest::newRow("save fails")     << "missing/saved.kst" << false;
    // clang-format on
}

void TestDocument::quitYesSavesOrStays()
{
    QFETCH(QString, target);
    QFETCH(bool, quits);
    app()->FileNew();
    changed() = true;
    // Quit asks its question first and then needs a name for the unnamed project, so one message
    // answer and one dialog answer are queued.
    m_toolkit->answerMessage(MsgAnswer::Yes);
    m_toolkit->answerDialog(path(target));
    // Kept for the comparison below. After a successful Quit app() gives null, and this pointer is
    // not used again in that branch.
    Application *a = app();
    QCOMPARE(a->Quit(), quits);
    QCOMPARE(QFile::exists(path(target)), quits);
    if (!quits) {
        QCOMPARE(modMain::MainApplication(), a);
        QVERIFY(ApplicationProbe::changed(*a));
        QCOMPARE(a->Compilers()->Count(), 1);
    } else {
        // cleanup still calls Shutdown after this, with no application left.
        QVERIFY(!modMain::MainApplication());
    }
}

void TestDocument::commandLineOpensFirstArgument()
{
    const QString file = writeFile(QStringLiteral("cli.kst"), 3);
    // init has already started an application without arguments, so it is shut down and started
    // again, while the toolkit stays.
    modMain::Shutdown();
    modMain::Main({file, path(QStringLiteral("ignored.kst"))});
    QVERIFY(app());
    QCOMPARE(fileName(), file);
    QCOMPARE(app()->Compilers()->Item(1)->Value(), QStringLiteral("cc"));
    // ignored.kst does not exist, so an attempt to open it would have brought up an error message.
    QVERIFY(m_toolkit->calls().isEmpty());
}

QTEST_MAIN(TestDocument)
#include "test_document.moc"
