// The project's context for substitution: what the built-in variables
// ${PROJECT_DIR}, ${PROJECT_FILE} and ${PROJECT_NAME} say in the window.
#include "app/shell/application.h"

#include "core/model/datanodes.h"

ProjectContext Application::projectContext() const
{
    return ProjectContext(pstrFileName);
}

RunList::Built Application::buildRunList(const QList<int> *positions) const
{
    return RunList::substituted(pobjCompilers.get(), pobjVariables.get(), projectContext(),
                                positions);
}
