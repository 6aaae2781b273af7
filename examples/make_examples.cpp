// Writes the example projects: make_examples FOLDER writes FOLDER/hello/hello.kst,
// FOLDER/failing/failing.kst and FOLDER/distcc/distcc.kst. The committed files are what this
// program writes (a test compares them); after a change here, run the target update_examples to
// write them into the source tree again.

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
// named by their place beside the project file. `runIn` is the folder the
// steps after it run in.
void addBuildFolder(ProjectRoots &project, const QString &name,
                    const QString &runIn = QStringLiteral("${BUILD}"))
{
    DataNode *mkdir = project.compilers.Add(QStringLiteral("mkdir"));
    addParameter(mkdir, QStringLiteral("-p"));
    addParameter(mkdir, QStringLiteral("${BUILD}"));
    addParameter(project.compilers.Add(QStringLiteral("cd")), runIn);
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

// One compile of `source` (relative to the project's folder) into
// ${BUILD}/`object`, sent by distcc to a host of ${DISTCC_HOSTS}. distcc takes
// its settings from the environment, so the step starts it through env.
void addDistributedCompile(ProjectRoots &project, const QString &source, const QString &object)
{
    DataNode *env = project.compilers.Add(QStringLiteral("env"));
    addParameter(env, QStringLiteral("DISTCC_HOSTS=${DISTCC_HOSTS}"));
    addParameter(env, QStringLiteral("DISTCC_FALLBACK=${DISTCC_FALLBACK}"));
    addParameter(env, QStringLiteral("distcc"));
    addParameter(env, QStringLiteral("${CC}"));
    addParameter(env, QStringLiteral("-Wall"));
    addParameter(env, QStringLiteral("-O2"));
    addParameter(env, QStringLiteral("-c"));
    addParameter(env, source);
    addWithValues(*env->Childs(), QStringLiteral("-o"), {QStringLiteral("${BUILD}/") + object});
}

// Three compiles spread with distcc (one source in a subfolder, two with a
// warning), then the link and the program, both on this machine. The steps
// run in the project's folder, so that the compilers, here and on the
// hosts, name the sources as lib/words.c and their messages lead back to
// the files beside the project; the products still go to ${BUILD}.
void buildDistcc(ProjectRoots &project)
{
    addBuildFolder(project, QStringLiteral("distcc"), QStringLiteral("${PROJECT_DIR}"));
    addDistributedCompile(project, QStringLiteral("main.c"), QStringLiteral("main.o"));
    addDistributedCompile(project, QStringLiteral("greet.c"), QStringLiteral("greet.o"));
    addDistributedCompile(project, QStringLiteral("lib/words.c"), QStringLiteral("words.o"));
    DataNode *link = project.compilers.Add(QStringLiteral("${CC}"));
    addWithValues(*link->Childs(), QStringLiteral("-o"), {QStringLiteral("${BUILD}/greeter")});
    for (const char *object : {"main.o", "greet.o", "words.o"})
        addParameter(link, QStringLiteral("${BUILD}/") + QLatin1StringView(object));
    DataNode *greeter = project.compilers.Add(QStringLiteral("${BUILD}/greeter"));
    addParameter(greeter, QStringLiteral("${WHO}"));
    // The hosts: 127.0.0.1 is a distccd on this machine's loopback at the
    // default port; see the README for real hosts.
    addWithValues(project.variables, QStringLiteral("DISTCC_HOSTS"), {QStringLiteral("127.0.0.1")});
    // 0: a job that cannot be sent fails, instead of being compiled here
    // without a word.
    addWithValues(project.variables, QStringLiteral("DISTCC_FALLBACK"),
                  {QStringLiteral("0"), QStringLiteral("1")});
    addWithValues(project.variables, QStringLiteral("CC"),
                  {QStringLiteral("gcc"), QStringLiteral("clang")});
    addWithValues(project.variables, QStringLiteral("WHO"), {QStringLiteral("world")});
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
        writeProject(folder.filePath(QStringLiteral("failing/failing.kst")), buildFailing) &&
        writeProject(folder.filePath(QStringLiteral("distcc/distcc.kst")), buildDistcc);
    return ok ? 0 : 1;
}
