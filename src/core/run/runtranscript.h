#pragma once

#include "core/run/childoutcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text of a run as an output window shows it, kept as UTF-8 bytes: a
// banner starts with a line break unless nothing was shown yet, and a step's
// status line starts with one unless the output so far ends with one. A
// front end that writes these pieces in order shows the same text as any
// other. It starts empty, as the output is after a clear.
class RunTranscript
{
public:
    // The bytes of a banner (Banner::echoText) for what was shown so far.
    QByteArray banner(const QString &Issue, const QString &Success = QString());
    // Notes bytes of a child's output that were shown as they are.
    void noteOutput(QByteArrayView bytes);
    // The bytes of the status line after a step (Banner::stepEnded).
    QByteArray stepEnded(const ChildOutcome &outcome);
    // The bytes of a run's summary line (RunEngine::summaryLine).
    QByteArray summary(const QString &line);

    // A line of its own: a line break first unless the text so far ends
    // with one.
    static QString ownLine(const QString &line, bool atLineStart);

    bool isEmpty() const { return m_empty; }
    bool atLineStart() const { return m_atLineStart; }

private:
    QByteArray note(QByteArray bytes);

    bool m_empty = true;
    bool m_atLineStart = true;
};
