/*
 * Turns a failed assertion's line and the lines after it into one diagnostic. A matching line
 * opens it in m_open, later lines gather in m_message, and finish() joins and reports them once an
 * ending line, the line limit or another failure comes. The Form decides which line ends a
 * message.
 */
#include "core/diagnostics/assertionrecogniser.h"

#include "core/diagnostics/scanstate.h"

#include <QRegularExpression>

#include <utility>

namespace {

// A failure's message is a few lines; more is output of the test itself.
constexpr qsizetype MaxMessageLines = 20;

} // namespace

const AssertionRecogniser::Form AssertionRecogniser::GoogleTest{
    "googletest", R"(^(?:\d+: )?(?<file>[^\s:][^:]*):(?<line>\d+): Failure$)",
    ": Failure",  "Failure",
    false,        false};
const AssertionRecogniser::Form AssertionRecogniser::Catch2{
    "catch2",    R"(^(?:\d+: )?(?<file>[^\s:][^:]*):(?<line>\d+): FAILED:$)",
    ": FAILED:", "FAILED",
    true,        true};

AssertionRecogniser::AssertionRecogniser(const Form &form)
    : m_form(form)
    , m_failure(form.pattern, PatternRule::Kind::Report)
{}

bool AssertionRecogniser::mayMatch(QByteArrayView line) const
{
    return line.endsWith(m_form.suffix);
}

bool AssertionRecogniser::recognise(const QString &line, ScanState &state)
{
    if (const QRegularExpressionMatch m = m_failure.expression.match(line); m.hasMatch()) {
        // Two failures can follow each other directly, so the open one is reported before m_open
        // is overwritten.
        finish(state);
        m_open = PatternRules::diagnosticOf(m_failure, m, state);
        return true;
    }
    if (!m_open)
        return false;
    static const QRegularExpression ctestPrefix(QStringLiteral("^\\d+: "));
    QString text = line;
    text.remove(ctestPrefix);
    const bool ends = m_form.endsAtEmptyLine ? text.trimmed().isEmpty() : text.startsWith(u'[');
    // With 20 lines held, the next line closes the message and is not added to it.
    if (ends || m_message.size() >= MaxMessageLines) {
        finish(state);
        return m_form.endsAtEmptyLine;
    }
    m_message.append(m_form.trimmed ? text.trimmed() : text);
    return true;
}

void AssertionRecogniser::finish(ScanState &state)
{
    if (!m_open)
        return;
    Diagnostic d = *std::exchange(m_open, std::nullopt);
    // Blank lines at the end go first, so a message of nothing but blanks falls back to
    // bareMessage.
    while (!m_message.isEmpty() && m_message.constLast().trimmed().isEmpty())
        m_message.removeLast();
    d.message =
        m_message.isEmpty() ? QString::fromLatin1(m_form.bareMessage) : m_message.join(u'\n');
    m_message.clear();
    state.report(std::move(d));
}
