// Takes the screenshots for the documentation: builds a small example project
// in code, shows it on both tabs and saves each view as a PNG; then runs a
// hello-world compile with gcc in a temporary folder (one that fails, one
// that works, and the program) and saves the output window; last, it runs
// the failing example and saves the output window with its problems list;
// last, the hello-world compile again with its steps on terminals.
// Run it under a
// real (or virtual) X server:
//   xvfb-run -a -s "-screen 0 1024x768x24" kestrune_screenshots docs/screenshots
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/tabstrip.h"
#include "app/output/frmexec.h"
#include "app/output/problemsview.h"
#include "app/output/terminalinputline.h"
#include "app/run/execution.h"
#include "app/run/runsettings.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void fillExample(Application &app)
{
    DataNodes *compilers = app.Compilers();
    compilers->Clear();
    DataNode *cd = compilers->Add(QStringLiteral("cd"));
    cd->Childs()->Add(QStringLiteral("${SRCDIR}"));
    DataNode *gcc = compilers->Add(QStringLiteral("gcc"));
    DataNode *optimise = gcc->Childs()->Add(QString());
    optimise->Childs()->Add(QStringLiteral("-O0"));
    optimise->Childs()->Add(QStringLiteral("-O2"));
    gcc->Childs()->Add(QStringLiteral("${OPT}"));
    DataNode *output = gcc->Childs()->Add(QStringLiteral("-o"));
    output->Childs()->Add(QStringLiteral("${OUT}"));
    gcc->Childs()->Add(QStringLiteral("${SRC}"));
    DataNode *run = compilers->Add(QStringLiteral("./${OUT}"));
    run->SetActive(false);

    DataNodes *variables = app.Variables();
    variables->Clear();
    DataNode *srcdir = variables->Add(QStringLiteral("SRCDIR"));
    srcdir->Childs()->Add(QStringLiteral("/home/user/hello"));
    DataNode *src = variables->Add(QStringLiteral("SRC"));
    src->Childs()->Add(QStringLiteral("hello.c greet.c"));
    DataNode *opt = variables->Add(QStringLiteral("OPT"));
    opt->Childs()->Add(QStringLiteral("-Wall -Wextra"));
    opt->Childs()->Add(QStringLiteral("-Wall"));
    opt->Childs()->Item(1)->SetActive(true);
    DataNode *out = variables->Add(QStringLiteral("OUT"));
    out->Childs()->Add(QStringLiteral("hello"));
}

void clickNode(ContentTree *tree, const QString &key)
{
    DataNode *item = tree->nodeByKey(key);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->nodeRect(item).center());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

DataNode *addCompiler(Application &app, const QStringList &items)
{
    DataNode *compiler = app.Compilers()->Add(items.first());
    for (const QString &item : items.mid(1))
        compiler->Childs()->Add(item);
    return compiler;
}

// A "cd" into the folder, a compile that fails, the fixed compile, and the
// program it built.
bool runHelloWorld(Application &app, const QString &folder)
{
    const QByteArray broken = "#include <stdio.h>\n\nint main(void)\n{\n"
                              "    printf(\"Hello, world!\\n\");\n    return 0\n}\n";
    QByteArray fixed = broken;
    fixed.replace("return 0\n", "return 0;\n");
    if (!writeFile(folder + QStringLiteral("/hello.c"), broken) ||
        !writeFile(folder + QStringLiteral("/fixed.c"), fixed))
        return false;
    app.Compilers()->Clear();
    addCompiler(app, {QStringLiteral("cd"), folder});
    addCompiler(app, {"gcc", "-Wall", "-o", "hello", "hello.c"});
    addCompiler(app, {"gcc", "-Wall", "-o", "hello", "fixed.c"});
    addCompiler(app, {"./hello"});
    app.Run();
    return true;
}

bool save(QWidget *window, const QString &path)
{
    QCoreApplication::processEvents();
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    // The user's own preferences (recent projects) stay out of it.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication::setStyle(QStringLiteral("Fusion")); // as the program does
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    modMain::Main({});
    Application *app = modMain::MainApplication();
    app->FileNew();
    fillExample(*app);
    app->Refresh();
    frmMain *form = app->form();
    if (!QTest::qWaitForWindowExposed(form))
        return 1;
    clickNode(form->tvwContent, QStringLiteral("c2p1v2"));
    bool ok = save(form, folder + QStringLiteral("/main-compilers.png"));
    QTabBar *bar = form->tabContent->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    clickNode(form->tvwContent, QStringLiteral("c3p1v0"));
    ok = save(form, folder + QStringLiteral("/main-variables.png")) && ok;

    const QString savedDirectory = QDir::currentPath();
    QTemporaryDir hello(QDir::tempPath() + QStringLiteral("/hello-XXXXXX"));
    ok = hello.isValid() && runHelloWorld(*app, hello.path()) && ok;
    QDir::setCurrent(savedDirectory);
    frmExec *output = app->Execution()->form();
    output->resize(720, 600);
    QTest::qWait(200); // the view repaints what arrived at its next update
    ok = save(output, folder + QStringLiteral("/output.png")) && ok;

    // The failing example, opened as the user opens it.
    QDir::setCurrent(QStringLiteral(KESTRUNE_SOURCE_DIR));
    ok = app->FileOpen(QStringLiteral(KESTRUNE_SOURCE_DIR "/examples/failing/failing.kst")) && ok;
    app->Run();
    QDir::setCurrent(savedDirectory);
    output->resize(720, 600);
    QTest::qWait(200);
    output->lstProblems->table()->selectRow(0);
    ok = save(output, folder + QStringLiteral("/problems.png")) && ok;

    // The same hello-world run with its steps on terminals: gcc colours of
    // its own accord, and a step that asks waits for the input line.
    RunSettings::setStepsOnTerminal(true);
    QTemporaryDir onTerminal(QDir::tempPath() + QStringLiteral("/hello-XXXXXX"));
    ok = onTerminal.isValid() && runHelloWorld(*app, onTerminal.path()) && ok;
    app->Execution()->Execute(
        QStringLiteral("sh -c \"printf 'Install it into /usr/local/bin? [y/N] '; read a\""));
    ok = QTest::qWaitFor([&] { return output->txtInput->isVisible(); }, 10000) && ok;
    QDir::setCurrent(savedDirectory);
    output->resize(720, 600);
    output->txtInput->editor()->setFocus();
    QTest::keyClicks(output->txtInput->editor(), QStringLiteral("n"));
    QTest::qWait(200);
    ok = save(output, folder + QStringLiteral("/output-terminal.png")) && ok;
    QTest::keyClick(output->txtInput->editor(), Qt::Key_Return);
    ok = QTest::qWaitFor([&] { return !app->Execution()->IsBusy(); }, 10000) && ok;
    RunSettings::setStepsOnTerminal(false);
    modMain::Shutdown();
    return ok ? 0 : 1;
}
