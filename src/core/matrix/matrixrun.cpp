/*
 * Combines the values of chosen variables into passes, prepares the command lines of each and lays
 * out the results as a table. build() takes the combinations from passes(), then for each reads a
 * fresh copy of the project, sets the values in it and substitutes its texts. Both set their
 * output list only on success. The Row::of() functions condense the outcome of a pass, from a
 * recorder or from an engine's summary, into the figures that table() aligns.
 */
#include "core/matrix/matrixrun.h"

#include "core/diagnostics/runrecorder.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/run/projectcontext.h"
#include "core/run/substitution.h"

namespace MatrixRun {

namespace {

// A note counts in neither column.
void count(Row &row, const Diagnostic &d)
{
    row.errors += d.severity == Diagnostic::Severity::Error ? 1 : 0;
    row.warnings += d.severity == Diagnostic::Severity::Warning ? 1 : 0;
}

} // namespace

QString Pass::name() const
{
    QStringList parts;
    for (const VariableOverride::Assignment &value : values)
        parts.append(value.name + u'=' + value.value);
    return parts.join(QStringLiteral(", "));
}

Row Row::of(const QString &name, const RunRecorder &recorder, qint64 ms)
{
    Row row;
    row.name = name;
    row.ms = ms;
    for (const RunRecorder::Step &step : recorder.steps()) {
        ++row.steps;
        row.failed += step.failed() ? 1 : 0;
    }
    for (const Diagnostic &d : recorder.diagnostics())
        count(row, d);
    return row;
}

Row Row::of(const QString &name, const RunEngine::Summary &summary,
            const std::vector<Diagnostic> &diagnostics)
{
    Row row;
    row.name = name;
    row.steps = summary.steps;
    row.failed = summary.failedSteps;
    row.ms = summary.durationMs;
    for (const Diagnostic &d : diagnostics) {
        // The list may hold the diagnostics of other passes too. The comparison is exact, so name
        // must be the very text the diagnostics carry as their pass.
        if (d.pass == name)
            count(row, d);
    }
    return row;
}

bool passes(const QStringList &names, const DataNodes &variables, QList<Pass> *passes,
            QString *error)
{
    // One empty pass to start from: with an empty list there would be nothing to lengthen. Without
    // any names it is also the result, a single pass that sets no values.
    QList<Pass> product{Pass{}};
    for (const QString &name : names) {
        const DataNode *variable = Substitution::ActiveVariableNamed(&variables, name);
        if (!variable) {
            *error = name + QStringLiteral(": the project has no active variable of that name");
            return false;
        }
        const DataNodes *values = variable->Childs();
        if (!values || values->Count() == 0) {
            *error = name + QStringLiteral(": the variable has no value");
            return false;
        }
        // Each pass so far is replaced by one longer pass per value. With OPT of -O0 and -O2 and
        // CC of gcc and clang, 1 pass becomes 2 and then 4: -O0 gcc, -O0 clang, -O2 gcc, -O2
        // clang. The count is the product of the numbers of values, so it grows quickly.
        QList<Pass> next;
        for (const Pass &pass : product) {
            for (const DataNodePtr &value : *values) {
                Pass longer = pass;
                // The name is stored as the project spells it, which may differ in case from the
                // one asked for.
                longer.values.append({variable->Value(), value->Value()});
                next.append(longer);
            }
        }
        product = next;
    }
    *passes = product;
    return true;
}

void apply(const Pass &pass, DataNodes &variables)
{
    for (const VariableOverride::Assignment &value : pass.values)
        VariableOverride::apply(variables, value.name, value.value);
}

bool build(const DataNodes &compilers, const DataNodes &variables, const ProjectContext &context,
           const QStringList &names, QList<PassRun> *runs, QString *error)
{
    QList<Pass> all;
    if (!passes(names, variables, &all, error))
        return false;
    // The project's own bytes, read back for each pass: a copy exact in
    // every text and tick, which the pass may change freely.
    const QByteArray project = ProjectFile::write(compilers, variables);
    // Collected apart from *runs, so that a failure in a later pass leaves the caller's list as it
    // was.
    QList<PassRun> built;
    for (const Pass &pass : std::as_const(all)) {
        // Declared inside the loop, so the values set for one pass cannot carry over into the
        // next.
        ProjectRoots copy;
        const ProjectFile::ReadResult read =
            ProjectFile::read(project, copy.compilers, copy.variables);
        if (!read.ok) {
            *error = read.error;
            return false;
        }
        // The values must be set before the substitution, which reads the variables from this
        // copy.
        apply(pass, copy.variables);
        const RunList::Built lines =
            RunList::substituted(&copy.compilers, &copy.variables, context);
        if (!lines.ok()) {
            *error = pass.name() + QStringLiteral(": ") + lines.error;
            return false;
        }
        built.append({pass, lines.entries});
    }
    *runs = built;
    return true;
}

QString heading(const Pass &pass)
{
    return QStringLiteral("# == ") + pass.name() + QStringLiteral(" ==\n");
}

QString table(const QList<Row> &rows)
{
    const QStringList header{QStringLiteral("values"),   QStringLiteral("steps"),
                             QStringLiteral("failed"),   QStringLiteral("errors"),
                             QStringLiteral("warnings"), QStringLiteral("time")};
    // The header is the first line of cells, so its words count towards the column widths too.
    QList<QStringList> cells{header};
    for (const Row &row : rows) {
        // Milliseconds are shown as seconds with two decimals: 1234 becomes "1.23 s".
        cells.append({row.name, QString::number(row.steps), QString::number(row.failed),
                      QString::number(row.errors), QString::number(row.warnings),
                      QString::number(double(row.ms) / 1000.0, 'f', 2) + QStringLiteral(" s")});
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &line : cells) {
        // Each column is as wide as its longest cell. Widths exist only for the header's columns,
        // so a column added to the rows must be added to the header as well.
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = qMax(widths[i], line[i].size());
    }
    QString text;
    for (const QStringList &line : cells) {
        QString out;
        for (qsizetype i = 0; i < line.size(); ++i) {
            // The name is aligned left, the figures right, as a reader compares them.
            const QString cell =
                i == 0 ? line[i].leftJustified(widths[i]) : line[i].rightJustified(widths[i]);
            // Two spaces separate the columns. Under "steps", 5 wide, the figure 12 is padded to "
            // 12" and comes after that gap.
            out += (i == 0 ? QString() : QStringLiteral("  ")) + cell;
        }
        while (out.endsWith(u' '))
            out.chop(1);
        text += out + u'\n';
    }
    return text;
}

} // namespace MatrixRun
