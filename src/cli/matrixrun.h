#pragma once

#include "cli/runneroptions.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataNodes;
class RunRecorder;

// --matrix NAME (repeatable): the project runs once per combination of the
// named variables' values, each pass with its values set as --set sets them,
// and a table at the end compares the passes.
namespace MatrixRun {

struct Pass
{
    QList<RunnerOptions::Assignment> values; // one per --matrix name, in order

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
};

// The passes for `names` over the project's variables: every value of the
// first active variable of each name (without regard to case), checked or
// not, the first name's values changing slowest. False with the reason in
// error when a name has no such variable or the variable has no value.
bool passes(const QStringList &names, const DataNodes &variables, QList<Pass> *passes,
            QString *error);

// The line that opens a pass in the output: "# == OPT=-O2, CC=clang ==".
QString heading(const Pass &pass);

// The table after the last pass, with a header line and aligned columns:
// values | steps | failed | errors | warnings | time.
QString table(const QList<Row> &rows);

} // namespace MatrixRun
