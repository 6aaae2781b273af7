#pragma once

#include "app/output/outputtextoffsets.h"

#include <QObject>
#include <QTimer>

class OutputView;

// What the output view tells assistive technology, kept out of the view:
// the character offsets of its text, the caret and selection moves, and the
// output that arrives while the view follows the end. Those announcements
// are coalesced: at most one every AnnounceIntervalMs, saying the last few
// lines that arrived since the one before, and one at once when the view is
// flushed at the end of a run. Nothing is done while no assistive
// technology is active and nothing has asked for the view's text: Qt makes
// the view's interface by itself whenever the view sends an event (a name
// set, focus taken), so that it exists tells nothing of a reader.
class OutputAccessibility : public QObject
{
    Q_OBJECT

public:
    static constexpr int AnnounceIntervalMs = 400;
    // At most this many of the newest lines, and characters, are announced.
    static constexpr qsizetype AnnouncedLines = 3;
    static constexpr qsizetype AnnouncedChars = 600;

    // Installs the factory of the view's accessible interface (once).
    explicit OutputAccessibility(OutputView *view);

    OutputTextOffsets &offsets() { return m_offsets; }

    // The caret or the selection may have moved (the user, a find match).
    void noteCaretMoved();
    // Appended text has been shown.
    void noteShown();
    // Announces what waits now.
    void flush();
    // Something asked the view's interface for its text (it reads the view),
    // or the interface was dropped again.
    void noteTextRead(bool read) { m_textRead = read; }
    bool isWatched() const;
    // True while an announcement waits for its turn.
    bool hasPendingAnnouncement() const { return m_announceTimer.isActive(); }

private:
    void announce();
    // The place, not before first, from which the last AnnouncedChars
    // before end lie.
    OutputPosition toldFrom(OutputPosition first, OutputPosition end) const;
    void reset();

    OutputView *m_view;
    OutputTextOffsets m_offsets;
    QTimer m_announceTimer;
    OutputPosition m_announced; // the end of the text at the last announcement
    bool m_hadSelection = false;
    bool m_textRead = false;
};
