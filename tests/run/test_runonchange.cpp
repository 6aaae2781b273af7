// File > "Run on change" on the real main window: a saved change below the
// project's folder runs the project once, the run's own products do not,
// and the choice is remembered for the project file.
#include "app/content/frmmain.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "scriptedtoolkit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestRunOnChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void changeRunsTheProjectOnce();
    void choiceIsRememberedPerProject();

private:
    Application *app() const { return modMain::MainApplication(); }
    QAction *item() const;
    int runs() const;
    bool touch(const QString &relative);

    QTemporaryDir m_settings;
    QTemporaryDir m_root;
    QString m_project;
    QString m_other;
    ScriptedToolkit *m_toolkit = nullptr;
    QString m_savedDirectory;
};

QAction *TestRunOnChange::item() const
{
    return app()->form()->mnuFile->findChild<QAction *>(QStringLiteral("mnuFileRunOnChange"));
}

int TestRunOnChange::runs() const
{
    QFile log(m_root.filePath(QStringLiteral("runs.log")));
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
}

bool TestRunOnChange::touch(const QString &relative)
{
    QFile file(m_root.filePath(relative));
    return file.open(QIODevice::WriteOnly) && file.write("int x;\n") > 0;
}

void TestRunOnChange::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    ProjectRoots project;
    // The run writes into the watched folder, as a build does.
    DataNode *step = project.compilers.Add(QStringLiteral("sh"));
    step->Childs()->Add(QStringLiteral("-c"));
    step->Childs()->Add(QStringLiteral("echo ran >> runs.log; date +%N > product.o"));
    m_project = m_root.filePath(QStringLiteral("watched.kst"));
    m_other = m_root.filePath(QStringLiteral("other.kst"));
    QVERIFY(ProjectFile::save(m_project, project.compilers, project.variables, nullptr));
    QVERIFY(ProjectFile::save(m_other, project.compilers, project.variables, nullptr));
}

void TestRunOnChange::init()
{
    m_savedDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root.path()));
    QFile::remove(m_root.filePath(QStringLiteral("runs.log")));
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
}

void TestRunOnChange::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    QVERIFY(QDir::setCurrent(m_savedDirectory));
}

void TestRunOnChange::changeRunsTheProjectOnce()
{
    QVERIFY(item());
    QVERIFY(item()->isCheckable());
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(!item()->isChecked()); // off until chosen
    item()->trigger();
    QVERIFY(item()->isChecked());
    QVERIFY(touch(QStringLiteral("main.c")));
    QVERIFY(touch(QStringLiteral("main.c")));
    QTRY_COMPARE_WITH_TIMEOUT(runs(), 1, 10000);
    QTRY_VERIFY(!app()->Execution()->IsBusy());
    // Its own product changed the folder during the run: no second run.
    QTest::qWait(600);
    QCOMPARE(runs(), 1);
    QVERIFY(touch(QStringLiteral("main.c")));
    QTRY_COMPARE_WITH_TIMEOUT(runs(), 2, 10000);
    QTRY_VERIFY(!app()->Execution()->IsBusy());
    item()->trigger();
    QVERIFY(!item()->isChecked());
    QVERIFY(touch(QStringLiteral("main.c")));
    QTest::qWait(600);
    QCOMPARE(runs(), 2);
    QVERIFY(m_toolkit->messages().isEmpty());
}

void TestRunOnChange::choiceIsRememberedPerProject()
{
    QVERIFY(app()->FileOpen(m_project));
    item()->trigger();
    QVERIFY(item()->isChecked());
    QVERIFY(app()->FileOpen(m_other));
    QVERIFY(!item()->isChecked());
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(item()->isChecked());
    // And after the program has started again.
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(app());
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(item()->isChecked());
    item()->trigger();
    modMain::Shutdown();
    modMain::Main({});
    QVERIFY(app()->FileOpen(m_project));
    QVERIFY(!item()->isChecked());
}

QTEST_MAIN(TestRunOnChange)
#include "test_runonchange.moc"
