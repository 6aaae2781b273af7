/*
 * Turns table rows into diagnostics. A row's constructor fetches its compiled expression and looks
 * up the numbers of its named groups once. apply() then walks a table, skips the rows whose
 * needles the line lacks and acts on the first match. diagnosticOf() builds the diagnostic from
 * the captured groups and has the ScanState locate it; recognisers that handle a match in their
 * own way can call it directly.
 */
#include "core/diagnostics/patternrule.h"

#include "core/diagnostics/localisedseverities.h"
#include "core/diagnostics/scanstate.h"

#include <QHash>
#include <QMutex>

namespace {

// Entry 0 of the names stands for the whole match, so a named group has an index of 1 or more; -1
// means that the pattern has no such group.
int groupIndex(const QStringList &names, QStringView name)
{
    const qsizetype index = names.indexOf(name);
    return index > 0 ? int(index) : -1;
}

// Gives 0 for a group that is absent or captured nothing, and also for digits that overflow an
// int, because toInt() returns 0 when it fails.
int numberOf(const QRegularExpressionMatch &match, int group)
{
    return group > 0 ? match.capturedView(group).toInt() : 0;
}

// The expression of pattern, compiled once for the whole program: the
// window makes a scanner for every run, and compiling the forty-odd rows
// each time would cost more than reading most builds' output. A copy shares
// the compiled pattern, which matching only reads.
QRegularExpression compiledOnce(const char *pattern)
{
    static QMutex mutex;
    static QHash<QByteArray, QRegularExpression> compiled;
    // Covers lookup and insertion together; the returned copy is made before the lock is released.
    const QMutexLocker lock(&mutex);
    const QByteArray key(pattern);
    auto it = compiled.constFind(key);
    if (it == compiled.constEnd()) {
        QRegularExpression expression(QString::fromUtf8(pattern));
        Q_ASSERT_X(expression.isValid(), pattern, qPrintable(expression.errorString()));
        // Does the remaining compile work now rather than during a later match.
        expression.optimize();
        it = compiled.insert(key, expression);
    }
    return *it;
}

} // namespace

PatternRule::PatternRule(const char *pattern, Kind kind, Diagnostic::Severity severity,
                         const char *message, const char *needleList)
    : expression(compiledOnce(pattern))
    , kind(kind)
    , severity(severity)
    , message(QString::fromUtf8(message))
{
    // The list is dereferenced, so it must not be null; use the default for a row without needles.
    if (*needleList)
        needles = QByteArray(needleList).split('|');
    const QStringList names = expression.namedCaptureGroups();
    fileGroup = groupIndex(names, u"file");
    lineGroup = groupIndex(names, u"line");
    columnGroup = groupIndex(names, u"col");
    severityGroup = groupIndex(names, u"sev");
    messageGroup = groupIndex(names, u"msg");
}

bool PatternRule::mayMatch(QByteArrayView line) const
{
    if (needles.isEmpty())
        return true;
    for (const QByteArray &needle : needles) {
        if (line.contains(needle))
            return true;
    }
    return false;
}

namespace PatternRules {

Diagnostic::Severity severityOf(QStringView text)
{
    // The prefix test ignores case and takes "warning" or "Warn"; the second is case-sensitive and
    // finds the word inside a longer one, as in "DeprecationWarning".
    if (text.startsWith(u"warn", Qt::CaseInsensitive) || text.contains(u"Warning"))
        return Diagnostic::Severity::Warning;
    static const QStringView notes[] = {u"note", u"remark", u"hint", u"info", u"style"};
    // Compares whole words, so "Hint" is a note but "hints" is not.
    for (QStringView note : notes) {
        if (text.compare(note, Qt::CaseInsensitive) == 0)
            return Diagnostic::Severity::Note;
    }
    if (text == u"error" || text == u"fatal error" || text == u"Error")
        return Diagnostic::Severity::Error;
    // gcc's, gfortran's and make's words in the user's language.
    if (const auto translated = LocalisedSeverities::severityOf(text))
        return *translated;
    return Diagnostic::Severity::Error;
}

Diagnostic diagnosticOf(const PatternRule &rule, const QRegularExpressionMatch &match,
                        ScanState &state)
{
    // An optional sev group that took no part in the match falls back to the row's severity.
    const Diagnostic::Severity severity =
        rule.severityGroup > 0 && match.hasCaptured(rule.severityGroup)
            ? severityOf(match.capturedView(rule.severityGroup))
            : rule.severity;
    // The fixed message serves only rows without a msg group; a group that captured nothing gives
    // an empty message.
    const QString message =
        rule.messageGroup > 0 ? match.captured(rule.messageGroup).trimmed() : rule.message;
    const QString file = rule.fileGroup > 0 ? match.captured(rule.fileGroup) : QString();
    Diagnostic d = state.located(file, numberOf(match, rule.lineGroup),
                                 numberOf(match, rule.columnGroup), severity, message);
    if (rule.fileGroup > 0 && match.hasCaptured(rule.fileGroup)) {
        d.linkStart = int(match.capturedStart(rule.fileGroup));
        qsizetype end = match.capturedEnd(rule.fileGroup);
        // Extends the link over the position: in "a.c:12:5: error: x" the file ends at 3, the line
        // at 6 and the column at 8, so the link starts at 0 and is 8 long.
        for (int group : {rule.lineGroup, rule.columnGroup}) {
            if (group > 0 && match.hasCaptured(group))
                end = qMax(end, match.capturedEnd(group));
        }
        d.linkLength = int(end) - d.linkStart;
    }
    return d;
}

bool apply(const RuleTable &rules, const QString &line, ScanState &state)
{
    // Row order matters, since a later row sees only the lines that the earlier ones left.
    for (const PatternRule &rule : rules) {
        // The needles are looked for in the state's bytes and the expression runs on line, so both
        // must be the same line.
        if (!rule.mayMatch(state.lineBytes()))
            continue;
        const QRegularExpressionMatch match = rule.expression.match(line);
        if (!match.hasMatch())
            continue;
        if (rule.kind == PatternRule::Kind::Scope) {
            // Only the name matters: nothing to resolve.
            state.setScope(rule.fileGroup > 0 ? match.captured(rule.fileGroup) : QString(),
                           rule.messageGroup > 0 ? match.captured(rule.messageGroup)
                                                 : rule.message);
            return true;
        }
        Diagnostic d = diagnosticOf(rule, match, state);
        switch (rule.kind) {
        case PatternRule::Kind::Report:
            state.report(std::move(d));
            break;
        case PatternRule::Kind::ChainNote:
            state.holdChainNote(std::move(d));
            break;
        case PatternRule::Kind::Scope:
            state.setScope(d.fileText, d.message);
            break;
        }
        return true;
    }
    return false;
}

} // namespace PatternRules
