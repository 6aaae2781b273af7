#include "core/run/runtranscript.h"

#include "core/run/banner.h"

QByteArray RunTranscript::banner(const QString &Issue, const QString &Success)
{
    return note(Banner::echoText(m_empty, Issue, Success).toUtf8());
}

void RunTranscript::noteOutput(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_empty = false;
    m_atLineStart = bytes.back() == '\n';
}

QByteArray RunTranscript::stepEnded(const ChildOutcome &outcome)
{
    return note(Banner::stepEnded(outcome, m_atLineStart).toUtf8());
}

QByteArray RunTranscript::summary(const QString &line)
{
    return note(ownLine(line, m_atLineStart).toUtf8());
}

QString RunTranscript::ownLine(const QString &line, bool atLineStart)
{
    return (atLineStart ? QString() : QStringLiteral("\n")) + line + u'\n';
}

QByteArray RunTranscript::note(QByteArray bytes)
{
    noteOutput(bytes);
    return bytes;
}
