// The window and the headless runner show the same text for the same
// project file: both open it the same way and carry out the same steps.
#include "application.h"
#include "execution.h"
#include "frmexec.h"
#include "modmain.h"
#include "outputview.h"
#include "runnerprocess.h"
#include "scriptedtoolkit.h"
#include "testproject.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace RunnerProcess;

namespace {

// Durations and process ids vary from run to run.
QString steady(QString text)
{
    static const QRegularExpression duration(QStringLiteral("after \\d+\\.\\d\\d s"));
    static const QRegularExpression process(QStringLiteral("process \\d+ is still running"));
    return text.replace(duration, QStringLiteral("after T s"))
        .replace(process, QStringLiteral("process P is still running"));
}

} // namespace

class TestGuiAndCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameTextForTheSameProject_data();
    void sameTextForTheSameProject();
};

void TestGuiAndCli::sameTextForTheSameProject_data()
{
    QTest::addColumn<QList<QStringList>>("steps"); // "child" is the helper
    using L = QList<QStringList>;
    const QString c = QStringLiteral("child");
    QTest::newRow("output, failures, cd")
        << L{{"cd", "${DIR}"},
             {c, "print", "line one\nline two\n", "stderr", "to stderr\n"},
             {c, "print", "no line break at the end", "exit", "3"},
             {c},
             {"kestrune-missing-tool", "--flag"},
             {"cd", "no such folder"},
             {"cd", "sub dir"},
             {c, "cwd", "print", "caf\u00e9 \u00fcn\u00efc\u00f8d\u00e9\n"},
             {c, "raise", "15"},
             {c, "close-output", "sleep", "300"},
             {c, "print", "last\n"}};
    QTest::newRow("nothing active") << L{};
}

void TestGuiAndCli::sameTextForTheSameProject()
{
    QFETCH(QList<QStringList>, steps);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub dir")));
    TestProject project;
    for (QStringList step : steps) {
        if (step.first() == QLatin1String("child"))
            step.first() = child();
        project.compiler(step.first(), step.mid(1));
    }
    if (steps.isEmpty())
        project.compiler(child())->SetActive(false);
    project.variable(QStringLiteral("DIR"), {folder.path()});
    const QString file = folder.filePath(QStringLiteral("project.kst"));
    QVERIFY(project.save(file));

    const QString startDirectory = QDir::currentPath();
    const RunnerResult headless = run({file}, startDirectory);
    QVERIFY(headless.finished);

    ScriptedToolkit toolkit;
    modMain::Main({file});
    Application *app = modMain::MainApplication();
    QVERIFY(app);
    app->Run();
    const QString window = app->Execution()->form()->txtOutput->text();
    modMain::Shutdown();
    QVERIFY(QDir::setCurrent(startDirectory));

    QVERIFY(!window.isEmpty());
    QCOMPARE(steady(QString::fromUtf8(headless.output)), steady(window));
}

QTEST_MAIN(TestGuiAndCli)
#include "test_guiandcli.moc"
