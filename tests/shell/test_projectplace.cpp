// Where the window's project lives: a relative name from the command line is
// kept absolute, the built-in variables name the project's file, and a
// project whose substitution goes beyond the limits does not run.
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/run/execution.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/run/projectcontext.h"
#include "scriptedtoolkit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class TestProjectPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void relativeNameIsSavedWhereItWasOpened();
    void builtInVariablesNameTheOpenedFile();
    void neverSavedProjectLivesInTheStartFolder();
    void hostileVariablesDoNotRun();

private:
    Application *app() const { return modMain::MainApplication(); }
    // A project file `name` in the temporary folder with one compiler
    // `program` and the parameter `parameter`.
    QString writeProject(const QString &name, const QString &program, const QString &parameter);

    ScriptedToolkit *m_toolkit = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startFolder;
};

void TestProjectPlace::init()
{
    m_startFolder = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_toolkit = new ScriptedToolkit;
}

void TestProjectPlace::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    QVERIFY(QDir::setCurrent(m_startFolder));
}

QString TestProjectPlace::writeProject(const QString &name, const QString &program,
                                       const QString &parameter)
{
    ProjectRoots project;
    project.compilers.Add(program)->Childs()->Add(parameter);
    const QString path = m_dir->filePath(name);
    return ProjectFile::save(path, project.compilers, project.variables, nullptr) ? path
                                                                                  : QString();
}

// After a "cd" the current folder is another one; the save must still go to
// the file that was opened, not to a file of that name in the new folder.
void TestProjectPlace::relativeNameIsSavedWhereItWasOpened()
{
    const QString path =
        writeProject(QStringLiteral("proj.kst"), QStringLiteral("cd"), QStringLiteral("sub"));
    QVERIFY(!path.isEmpty());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    modMain::Main({QStringLiteral("proj.kst")});
    QVERIFY(app());
    QCOMPARE(ApplicationProbe::fileName(*app()), path);

    QVERIFY(QDir::setCurrent(m_dir->filePath(QStringLiteral("sub"))));
    app()->Compilers()->Add(QStringLiteral("added"));
    QVERIFY(app()->FileSave());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("sub/proj.kst"))));
    ProjectRoots reread;
    QVERIFY(ProjectFile::load(path, reread.compilers, reread.variables).ok);
    QCOMPARE(reread.compilers.Count(), 2);
    QCOMPARE(m_toolkit->messages().size(), 0);
}

void TestProjectPlace::builtInVariablesNameTheOpenedFile()
{
    const QString path = writeProject(QStringLiteral("hello.world.kst"), QStringLiteral("cd"),
                                      QStringLiteral("${PROJECT_DIR}"));
    QVERIFY(!path.isEmpty());
    modMain::Main({path});
    QVERIFY(app());
    const RunList::Built built = app()->buildRunList();
    QVERIFY2(built.ok(), qPrintable(built.error));
    QCOMPARE(built.entries.size(), 1);
    QCOMPARE(built.entries.first().Items(), QStringList({"cd", m_dir->path()}));
    QCOMPARE(modMain::SubstituteVariables(QStringLiteral("${PROJECT_NAME}|${PROJECT_FILE}")),
             QStringLiteral("hello.world|") + path);
    // The preview line shows the folder and does not call the name unknown.
    QTRY_COMPARE(app()->form()->lblPreview->text(), QStringLiteral("cd ") + m_dir->path() +
                                                        QStringLiteral("   in ") +
                                                        QDir::currentPath());
}

void TestProjectPlace::neverSavedProjectLivesInTheStartFolder()
{
    modMain::Main({});
    app()->FileNew();
    QVERIFY(QDir::setCurrent(m_dir->path())); // as a "cd" entry would
    QCOMPARE(modMain::SubstituteVariables(QStringLiteral("${PROJECT_DIR}|${PROJECT_FILE}")),
             ProjectContext::startFolder() + u'|');
}

// A chain deeper than the limit: the run does not start, the message names
// the variable, and the output window is not even shown.
void TestProjectPlace::hostileVariablesDoNotRun()
{
    modMain::Main({});
    app()->FileNew();
    DataNodes *variables = app()->Variables();
    variables->Clear();
    for (int k = 1; k <= 60000; ++k) {
        variables->Add(QStringLiteral("V%1").arg(k))
            ->Childs()
            ->Add(QStringLiteral("${V%1}").arg(k + 1));
    }
    app()->Compilers()->Clear();
    app()->Compilers()->Add(QStringLiteral("echo"))->Childs()->Add(QStringLiteral("${V1}"));
    m_toolkit->reset();
    app()->Run();
    QCOMPARE(m_toolkit->messages().size(), 1);
    QCOMPARE(m_toolkit->messages().first().text,
             QStringLiteral("The run cannot start: ${V257}: variables are nested more than 256 "
                            "deep"));
    QCOMPARE(m_toolkit->messages().first().icon, MsgIcon::Critical);
    QVERIFY(!app()->Execution()->form()->isVisible());
    QVERIFY(app()->Execution()->Output().isEmpty());
}

QTEST_MAIN(TestProjectPlace)
#include "test_projectplace.moc"
