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
    QByteArray banner(const QString &Issue, const QString &Success = QString(),
                      const QString &Folder = QString());
    // Notes bytes of a child's output that were shown as they are.
    void noteOutput(QByteArrayView bytes);
    // The bytes of the status line after a step (Banner::stepEnded).
    QByteArray stepEnded(const ChildOutcome &outcome);
    // The bytes of a run's summary line (RunEngine::summaryLine).
    QByteArray summary(const QString &line);
    // The bytes of other text of Kestrune's own (a heading, a table), whose
    // lines end with line breaks: a line break first unless the text so far
    // ends with one.
    QByteArray ownText(const QString &text);

    // A line of its own: a line break first unless the text so far ends
    // with one.
    static QString ownLine(const QString &line, bool atLineStart);

    // When on, a banner, status line or summary that follows output holding
    // escape sequences starts with a style reset (withStyleReset), so that a
    // step that left colours or concealed text on cannot restyle them. For a
    // reader that gets the escapes as they are (a terminal).
    void setResetStyle(bool on) { m_resetStyle = on; }
    // `own` (Kestrune's own text) with "ESC [ 0 m" after its leading line
    // break, or at its start when it has none: the line break still ends the
    // step's last line, and the own text starts in the reader's own style.
    static QByteArray withStyleReset(QByteArray own);
    // True for output bytes that may change the style of what follows.
    static bool mayStyle(QByteArrayView bytes) { return bytes.contains('\x1b'); }

    bool isEmpty() const { return m_empty; }
    bool atLineStart() const { return m_atLineStart; }

private:
    QByteArray own(QByteArray bytes);

    bool m_empty = true;
    bool m_atLineStart = true;
    bool m_resetStyle = false;
    // Output since the last own text held an escape.
    bool m_styled = false;
};
