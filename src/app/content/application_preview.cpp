// The command-line preview under the editor: the selected compiler's
// command line as Run would build it now, with the references that lead
// nowhere and the cycles among the variables.
#include "app/shell/application.h"

#include "app/content/frmmain.h"
#include "app/content/previewline.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"
#include "core/run/projectcontext.h"
#include "core/run/referencereport.h"
#include "core/run/runlist.h"
#include "core/run/runstep.h"

#include <QDir>
#include <QTimer>

namespace {

// The compiler whose subtree holds the node at a 1-based index of the
// Compilers tree (every node followed by its subtree); null when none.
DataNode *compilerAtTreeIndex(const DataNodes *compilers, int index)
{
    if (!compilers || index < 1)
        return nullptr;
    int first = 1;
    for (const DataNodePtr &compiler : *compilers) {
        int size = 1;
        if (const DataNodes *parameters = compiler->Childs()) {
            for (const DataNodePtr &parameter : *parameters)
                size += 1 + (parameter->Childs() ? parameter->Childs()->Count() : 0);
        }
        if (index < first + size)
            return compiler.get();
        first += size;
    }
    return nullptr;
}

} // namespace

void Application::schedulePreview()
{
    // Many changes in a row (a rebuild, a tick and its siblings) make one
    // update, once the event loop is free again.
    if (!m_previewTimer) {
        m_previewTimer = new QTimer(this);
        m_previewTimer->setSingleShot(true);
        m_previewTimer->setInterval(0);
        connect(m_previewTimer, &QTimer::timeout, this, &Application::updatePreview);
    }
    m_previewTimer->start();
}

DataNode *Application::previewCompiler() const
{
    // The compiler of the node selected on the Compilers tab, also while
    // the Variables tab is shown.
    return compilerAtTreeIndex(pobjCompilers.get(), plngSelectedIndex[1]);
}

void Application::updatePreview()
{
    if (!pobjForm || !pobjForm->lblPreview)
        return;
    QStringList notes;
    const QString line = previewText(notes);
    pobjForm->lblPreview->setPreview(line, notes);
}

QString Application::previewText(QStringList &notes) const
{
    const DataNode *compiler = previewCompiler();
    if (!compiler || m_quitAccepted)
        return QString();
    // The run's own building and substitution; the texts it substitutes
    // are the ones whose references are reported.
    QStringList texts;
    const ArgumentList line = RunList::commandLine(*compiler, [&texts](const QString &Text) {
        texts << Text;
        return modMain::SubstituteVariables(Text);
    });
    if (!compiler->Active())
        notes << QStringLiteral("(inactive: Run leaves it out)");
    const ReferenceReport::Report report =
        ReferenceReport::of(texts, pobjVariables.get(), &ProjectContext::isBuiltIn);
    if (!report.unresolved.isEmpty())
        notes << QStringLiteral("no active variable: ") +
                     report.unresolved.join(QStringLiteral(", "));
    if (!report.cycles.isEmpty())
        notes << QStringLiteral("cycle: ") + report.cycles.join(QStringLiteral("; "));
    // The folder the step runs in, as a run from here would give it, after
    // the line: eliding the middle keeps it in sight.
    const auto substitute = [](const QString &Text) { return modMain::SubstituteVariables(Text); };
    const QString folder = RunList::folderOf(pobjCompilers.get(), int(compiler->Index()),
                                             substitute, QDir::currentPath());
    return (RunStep::isDirectoryChange(line) ? RunStep::directoryIssue(line) : line.JoinedText()) +
           QStringLiteral("   in ") + folder;
}
