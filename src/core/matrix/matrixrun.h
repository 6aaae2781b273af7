#pragma once

#include "core/diagnostics/diagnostic.h"
#include "core/run/runengine.h"
#include "core/run/runlist.h"
#include "core/run/variableoverride.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class DataNodes;
class ProjectContext;
class RunRecorder;

// A run once per combination of values of some variables (kestrune-run's
// --matrix, the window's "Run for every value"): each pass runs the project
// with its values set as --set sets them, and a table at the end compares
// the passes. Both front ends take the passes, their headings and the table
// from here.
namespace MatrixRun {

struct Pass
{
    QList<VariableOverride::Assignment> values; // one per variable, in order

    // "OPT=-O2, CC=clang": how the heading, the table and the reports name it.
    QString name() const;
};

// What the table tells of a pass.
struct Row
{
    QString name;
    int steps = 0;
    int failed = 0;
    int errors = 0;
    int warnings = 0;
    qint64 ms = 0;

    static Row of(const QString &name, const RunRecorder &recorder, qint64 ms);
    // A pass that the engine summed up; its errors and warnings are those of
    // `diagnostics` whose pass is `name`.
    static Row of(const QString &name, const RunEngine::Summary &summary,
                  const std::vector<Diagnostic> &diagnostics);
};

// The passes for `names` over the project's variables: every value of the
// first active variable of each name (without regard to case), checked or
// not, the first name's values changing slowest. False with the reason in
// error ("OPT: the variable has no value") when a name has no such variable
// or the variable has no value.
bool passes(const QStringList &names, const DataNodes &variables, QList<Pass> *passes,
            QString *error);

// Sets the pass's values in `variables` (VariableOverride::apply each).
void apply(const Pass &pass, DataNodes &variables);

// A pass with the command lines it carries out.
struct PassRun
{
    Pass pass;
    QList<ArgumentList> entries;
};

// Every pass's command lines, built before the first pass runs, each from a
// copy of the project with the pass's values set: the project itself is
// not touched. False with the reason in error when the passes cannot be
// made or a pass's texts cannot be substituted (the error names the pass).
bool build(const DataNodes &compilers, const DataNodes &variables, const ProjectContext &context,
           const QStringList &names, QList<PassRun> *runs, QString *error);

// The line that opens a pass in the output: "# == OPT=-O2, CC=clang ==".
QString heading(const Pass &pass);

// The table after the last pass, with a header line and aligned columns:
// values | steps | failed | errors | warnings | time.
QString table(const QList<Row> &rows);

} // namespace MatrixRun
