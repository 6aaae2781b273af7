/*
 * Builds the `#` lines that frame a step's output, plus short status messages, as plain strings
 * with no state kept between calls. Nothing here sees the output itself, so callers of echoText()
 * and stepEnded() must say whether a line break is needed first. The file-local helpers format the
 * rules, times and endings those two put together.
 */
#include "core/run/banner.h"

#include "core/run/controltext.h"

#include <cstring>

namespace Banner {

namespace {

QString rule(QLatin1Char corner)
{
    return QStringLiteral("# ") + corner + QString(53, u'-') + u'\n';
}

// Two decimals at fixed notation: 21900 ms gives "21.90 s", and 4 ms shows as "0.00 s".
QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 2) + QStringLiteral(" s");
}

QString signalName(int signalNumber)
{
    const char *description = ::strsignal(signalNumber);
    return description ? QString::fromLocal8Bit(description) : QString();
}

QString outcomeText(const ChildOutcome &outcome)
{
    QString after = QStringLiteral(" after ") + seconds(outcome.durationMs);
    // Zero or more means the output outlasted the process, and -1 adds nothing. With durationMs 10
    // and outputEndMs 21900, exit code 0 reads "# exit code 0 after 0.01 s; output ended 21.90 s
    // after the start".
    if (outcome.outputEndMs >= 0)
        after += QStringLiteral("; output ended ") + seconds(outcome.outputEndMs) +
                 QStringLiteral(" after the start");
    switch (outcome.end) {
    case ChildOutcome::End::Exited:
        return QStringLiteral("# exit code ") + QString::number(outcome.exitCode) + after;
    case ChildOutcome::End::Signalled:
        return QStringLiteral("# ended by signal ") + QString::number(outcome.signalNumber) +
               QStringLiteral(" (") + signalName(outcome.signalNumber) + u')' + after;
    case ChildOutcome::End::StillRunning:
        // Leaves the switch for the last return, where the time counts up to the end of the output
        // because the process has no end yet.
        break;
    }
    return QStringLiteral("# output ended") + after + QStringLiteral(", but process ") +
           QString::number(outcome.pid) + QStringLiteral(" is still running");
}

} // namespace

QString folderPrefix()
{
    return QStringLiteral("# | in ");
}

QString echoText(bool currentTextEmpty, const QString &Issue, const QString &Success,
                 const QString &Folder)
{
    QString text;
    if (!currentTextEmpty)
        text += u'\n';
    text += rule(QLatin1Char('/'));
    // A line break in a command line must not end the banner's line: what
    // follows would read as the step's output.
    text += QStringLiteral("# | ") + ControlText::oneLine(Issue) + u'\n';
    if (!Success.isEmpty())
        text += QStringLiteral("# | [") + ControlText::oneLine(Success) + QStringLiteral("]\n");
    if (!Folder.isEmpty())
        text += folderPrefix() + ControlText::oneLine(Folder) + u'\n';
    text += rule(QLatin1Char('\\'));
    return text;
}

QString startSucceeded()
{
    return QStringLiteral("success");
}

QString startFailed(int errorCode)
{
    // The number alone tells a user nothing: the system's reason follows it.
    QString text =
        QStringLiteral("error: CreateProcess failed (") + QString::number(errorCode) + u')';
    // Error 0 gets no reason, since strerror(0) would describe a success; the text then ends at
    // "(0)".
    const char *reason = errorCode != 0 ? std::strerror(errorCode) : nullptr;
    if (reason && *reason)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(reason);
    return text;
}

QString pipeFailed(int errorCode)
{
    return QStringLiteral("CreatePipe failed. Error: ") + QString::number(errorCode);
}

QString stillRunning()
{
    return QStringLiteral("Still running!");
}

QString stepEnded(const ChildOutcome &outcome, bool atLineStart)
{
    // The parentheses keep the choice to the leading break alone; the outcome and closing line
    // break follow in both cases.
    return (atLineStart ? QString() : QStringLiteral("\n")) + outcomeText(outcome) + u'\n';
}

} // namespace Banner
