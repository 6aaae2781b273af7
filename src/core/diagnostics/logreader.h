#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <memory>

class RunRecorder;

// Reads a saved log back into a RunRecorder: the output of a run as the
// output window or kestrune-run showed it (its banners then mark the steps,
// and a "cd" banner with [success] moves the folder of the steps after it),
// or the plain output of a build. The log is read as it comes, in pieces
// split anywhere: only the lines that may still turn out to be a banner are
// held, so a long log costs no more memory than a short one.
class LogReader
{
public:
    // directory is the folder the run started in (absolute).
    LogReader(const QString &directory, RunRecorder &recorder);
    ~LogReader();

    void feed(QByteArrayView bytes);
    // The log has ended; the recorder is finished.
    void finish();

    // Reads a whole log.
    static void read(const QByteArray &log, const QString &directory, RunRecorder &recorder);

private:
    class Walk;

    void walkHeld(bool more, bool unterminated = false);

    RunRecorder &m_recorder;
    std::unique_ptr<Walk> m_walk;
    std::deque<QByteArray> m_held; // whole lines not read yet
    QByteArray m_partial;          // a line whose end has not come yet
    bool m_passing = false;        // the line being read is too long to hold
};
