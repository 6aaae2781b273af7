#include "app/shell/modmain.h"

#include "app/shell/application.h"
#include "app/shell/commandline.h"
#include "core/model/datanodes.h"
#include "core/run/substitution.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace modMain {

namespace {
// The reference that other code reads, and the owner behind it. Quit clears
// the reference; the owner lets go once no run is in progress.
Application *g_reference = nullptr;
std::unique_ptr<Application> g_owner;
} // namespace

Application *MainApplication()
{
    return g_reference;
}

void SetMainApplication(Application *application)
{
    g_reference = application;
    if (!application && g_owner) {
        // Take the application down from the event loop, after the call
        // that cleared the reference has returned.
        QTimer::singleShot(0, [] { ReleaseApplication(); });
    }
}

void ReleaseApplication()
{
    if (g_reference || !g_owner || g_owner->IsBusy())
        return;
    g_owner.reset();
    QCoreApplication::quit();
}

void Shutdown()
{
    g_reference = nullptr;
    g_owner.reset();
}

void Main(const QStringList &arguments)
{
    // Nothing in the construction path may use the global reference.
    g_owner = std::make_unique<Application>();
    g_reference = g_owner.get();
    // A leading "--" ends the options, so that a project named "-v" opens.
    const qsizetype first = !arguments.isEmpty() && arguments.constFirst() == u"--" ? 1 : 0;
    // Further arguments are ignored, and so is the result of FileOpen.
    if (arguments.size() > first)
        g_reference->FileOpen(projectFileArgument(arguments.at(first)));
}

DataNode *DataNodeFromKey(const QString &Key)
{
    Application *app = g_reference;
    if (!app)
        return nullptr;
    DataNodes *root =
        app->ContentActive() == Application::ContentCompilers ? app->Compilers() : app->Variables();
    if (!root)
        return nullptr;
    const int i = KeyIndexC(Key);
    const int j = KeyIndexP(Key);
    const int k = KeyIndexV(Key);
    DataNode *node = root->Item(i);
    if (node && j != 0) {
        node = node->Childs() ? node->Childs()->Item(j) : nullptr;
        if (node && k != 0)
            node = node->Childs() ? node->Childs()->Item(k) : nullptr;
    }
    return node;
}

QString SubstituteVariables(const QString &Text)
{
    const Application *app = g_reference;
    if (!app)
        return SubstituteVariables(Text, nullptr);
    return Substitution(app->Variables(), app->projectContext()).expand(Text).text;
}

} // namespace modMain
