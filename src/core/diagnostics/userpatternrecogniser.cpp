/*
 * Turns lines into diagnostics by the user's expressions, tried in their order until one matches.
 * The constructor compiles them and looks up the numbers of their named groups, so that
 * recognise() reads captures by number. The time spent on an expression adds up from line to line,
 * and one past the limit is skipped until reset().
 */
#include "core/diagnostics/userpatternrecogniser.h"

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/scanstate.h"

namespace {

int groupIndex(const QRegularExpression &expression, QStringView name)
{
    // Entry 0 is the whole match and has no name, so a real group is 1 or more; a name that is not
    // found gives -1.
    const qsizetype index = expression.namedCaptureGroups().indexOf(name);
    return index > 0 ? int(index) : -1;
}

int numberOf(const QRegularExpressionMatch &match, int group)
{
    // 0 stands for a missing group and also for text that is no number, as toInt() returns 0 when
    // it fails.
    return group > 0 ? match.capturedView(group).toInt() : 0;
}

} // namespace

UserPatternRecogniser::UserPatternRecogniser(const UserPatterns &patterns)
{
    for (const UserPattern &pattern : patterns) {
        Compiled c;
        c.pattern = pattern;
        c.expression.setPattern(pattern.expression);
        if (!c.expression.isValid())
            continue;
        c.expression.optimize();
        c.file = groupIndex(c.expression, u"file");
        c.line = groupIndex(c.expression, u"line");
        c.column = groupIndex(c.expression, u"column");
        c.severity = groupIndex(c.expression, u"severity");
        c.message = groupIndex(c.expression, u"message");
        m_patterns.push_back(std::move(c));
    }
    // Started once and left running: recognise() uses only the difference between two readings.
    m_clock.start();
}

bool UserPatternRecogniser::mayMatch(QByteArrayView line) const
{
    (void)line;
    return !m_patterns.empty();
}

void UserPatternRecogniser::reset()
{
    for (Compiled &c : m_patterns) {
        c.spentNs = 0;
        c.off = false;
    }
}

bool UserPatternRecogniser::recognise(const QString &line, ScanState &state)
{
    for (Compiled &c : m_patterns) {
        if (c.off)
            continue;
        const qint64 start = m_clock.nsecsElapsed();
        const QRegularExpressionMatch m = c.expression.match(line);
        c.spentNs += m_clock.nsecsElapsed() - start;
        // SlowMs in nanoseconds: 1000 ms are 1,000,000,000 ns. Lines that did not match count too,
        // so many slightly slow lines add up to the limit as one very slow line does.
        if (c.spentNs > SlowMs * 1000 * 1000) {
            c.off = true;
            Diagnostic note = state.located(
                QString(), 0, 0, Diagnostic::Severity::Note,
                QStringLiteral("the pattern \"") + c.pattern.name +
                    QStringLiteral("\" is too slow and is not used for the rest of this run"));
            // The pattern is off from the next line on; a match it found on this one is still used
            // below.
            state.reportContext(std::move(note));
        }
        if (!m.hasMatch())
            continue;
        Diagnostic::Severity severity = Diagnostic::Severity::Error;
        if (c.pattern.severity)
            severity = *c.pattern.severity;
        else if (c.severity > 0 && !m.capturedView(c.severity).isEmpty())
            severity = PatternRules::severityOf(m.capturedView(c.severity));
        const QString message = c.message > 0 ? m.captured(c.message).trimmed() : line.trimmed();
        const QString file = c.file > 0 ? m.captured(c.file) : QString();
        Diagnostic d =
            state.located(file, numberOf(m, c.line), numberOf(m, c.column), severity, message);
        if (c.file > 0 && m.hasCaptured(c.file)) {
            d.linkStart = int(m.capturedStart(c.file));
            // The link runs from the file to the furthest end of the line and column groups. In
            // "src/a.c:12:5: bad" the file ends at 7, the line at 10 and the column at 12, so the
            // link is 12 characters long. A group placed before the file changes nothing.
            qsizetype end = m.capturedEnd(c.file);
            for (int group : {c.line, c.column}) {
                if (group > 0 && m.hasCaptured(group))
                    end = qMax(end, m.capturedEnd(group));
            }
            d.linkLength = int(end) - d.linkStart;
        }
        state.report(std::move(d));
        return true;
    }
    return false;
}
