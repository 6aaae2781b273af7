// Writes the example projects: make_examples FOLDER writes FOLDER/hello/hello.kst
// and FOLDER/failing/failing.kst. The committed files are what this program
// writes (a test compares them); after a change here, run the target
// update_examples to write them into the source tree again.

#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

namespace {

// Adds a node with `values` below it; the one at `active` (0-based) stays on.
DataNode *addWithValues(DataNodes &collection, const QString &text, const QStringList &values,
                        qsizetype active = 0)
{
    DataNode *node = collection.Add(text);
    for (const QString &value : values)
        node->Childs()->Add(value);
    if (DataNode *chosen = node->Childs()->Item(int(active) + 1))
        chosen->SetActive(true);
    return node;
}

DataNode *addParameter(DataNode *compiler, const QString &text, bool active = true)
{
    DataNode *parameter = compiler->Childs()->Add(text);
    parameter->SetActive(active);
    return parameter;
}

// The products go to a folder of the user's own, made first and then the
// folder the steps run in: the example runs for any user from wherever it
// is opened (also where it is installed, which nobody may write to), run
// after run, and writes nothing beside the project file. Its sources are
// named by their place beside the project file.
void addBuildFolder(ProjectRoots &project, const QString &name)
{
    DataNode *mkdir = project.compilers.Add(QStringLiteral("mkdir"));
    addParameter(mkdir, QStringLiteral("-p"));
    addParameter(mkdir, QStringLiteral("${BUILD}"));
    addParameter(project.compilers.Add(QStringLiteral("cd")), QStringLiteral("${BUILD}"));
    addWithValues(project.variables, QStringLiteral("BUILD"),
                  {QStringLiteral("${env:HOME}/.cache/kestrune/examples/") + name});
}

// Compiles hello.c with gcc and runs it.
void buildHello(ProjectRoots &project)
{
    addBuildFolder(project, QStringLiteral("hello"));
    DataNode *gcc = project.compilers.Add(QStringLiteral("gcc"));
    addParameter(gcc, QStringLiteral("${OPT}"));
    addParameter(gcc, QStringLiteral("-Wall"));
    addParameter(gcc, QStringLiteral("-g"), false);
    addWithValues(*gcc->Childs(), QStringLiteral("-o"), {QStringLiteral("hello")});
    addParameter(gcc, QStringLiteral("${SRC}"));
    DataNode *hello = project.compilers.Add(QStringLiteral("./hello"));
    addParameter(hello, QStringLiteral("${WHO}"));
    addWithValues(project.variables, QStringLiteral("SRC"),
                  {QStringLiteral("${PROJECT_DIR}/hello.c")});
    addWithValues(project.variables, QStringLiteral("OPT"),
                  {QStringLiteral("-O0"), QStringLiteral("-O2"), QStringLiteral("-Os")}, 1);
    addWithValues(project.variables, QStringLiteral("WHO"), {QStringLiteral("world")});
}

// A compile error, a program that does not exist, and a step after them that
// still runs: a failing step does not stop the run.
void buildFailing(ProjectRoots &project)
{
    addBuildFolder(project, QStringLiteral("failing"));
    DataNode *gcc = project.compilers.Add(QStringLiteral("gcc"));
    addParameter(gcc, QStringLiteral("-Wall"));
    addParameter(gcc, QStringLiteral("-c"));
    addParameter(gcc, QStringLiteral("${SRC}"));
    addWithValues(*gcc->Childs(), QStringLiteral("-o"), {QStringLiteral("broken.o")});
    DataNode *missing = project.compilers.Add(QStringLiteral("kestrune-missing-tool"));
    addParameter(missing, QStringLiteral("--version"));
    DataNode *echo = project.compilers.Add(QStringLiteral("echo"));
    addParameter(echo, QStringLiteral("The run goes on after a failing step."));
    addWithValues(project.variables, QStringLiteral("SRC"),
                  {QStringLiteral("${PROJECT_DIR}/broken.c")});
}

bool writeProject(const QString &path, const std::function<void(ProjectRoots &)> &build)
{
    ProjectRoots project;
    build(project);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!FileAccess::writeAll(path, ProjectFile::write(project.compilers, project.variables),
                              &error)) {
        std::fprintf(stderr, "make_examples: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_examples FOLDER\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    const bool ok =
        writeProject(folder.filePath(QStringLiteral("hello/hello.kst")), buildHello) &&
        writeProject(folder.filePath(QStringLiteral("failing/failing.kst")), buildFailing);
    return ok ? 0 : 1;
}
