/*
 * Keeps track of how the shown text ends, so that each new piece knows whether it needs a line
 * break or style reset first. Text made here passes through own(), child output through
 * noteOutput(), and both must be called in the order shown.
 */
#include "core/run/runtranscript.h"

#include "core/run/banner.h"

QByteArray RunTranscript::banner(const QString &Issue, const QString &Success,
                                 const QString &Folder)
{
    return own(Banner::echoText(m_empty, Issue, Success, Folder).toUtf8());
}

void RunTranscript::noteOutput(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_empty = false;
    m_atLineStart = bytes.back() == '\n';
    // Stays set across chunks, since an escape in an earlier one may still be in effect.
    m_styled = m_styled || mayStyle(bytes);
}

QByteArray RunTranscript::stepEnded(const ChildOutcome &outcome)
{
    return own(Banner::stepEnded(outcome, m_atLineStart).toUtf8());
}

QByteArray RunTranscript::summary(const QString &line)
{
    return own(ownLine(line, m_atLineStart).toUtf8());
}

QByteArray RunTranscript::ownText(const QString &text)
{
    return own(((m_atLineStart ? QString() : QStringLiteral("\n")) + text).toUtf8());
}

QString RunTranscript::ownLine(const QString &line, bool atLineStart)
{
    return (atLineStart ? QString() : QStringLiteral("\n")) + line + u'\n';
}

QByteArray RunTranscript::withStyleReset(QByteArray own)
{
    // "\nDone" gets the reset between the break and "Done"; "Done" gets it in front.
    own.insert(own.startsWith('\n') ? 1 : 0, "\x1b[0m");
    return own;
}

QByteArray RunTranscript::own(QByteArray bytes)
{
    if (m_resetStyle && m_styled)
        bytes = withStyleReset(std::move(bytes));
    m_styled = false;
    m_empty = m_empty && bytes.isEmpty();
    if (!bytes.isEmpty())
        m_atLineStart = bytes.back() == '\n';
    return bytes;
}
