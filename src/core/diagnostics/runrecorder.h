#pragma once

#include "core/diagnostics/diagnosticscanner.h"
#include "core/run/childoutcome.h"
#include "core/run/runtranscript.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Keeps what a run did, step by step, for the reports after it: each step's
// command line, how it ended, the tail of its output and its diagnostics.
// A front end passes on the run's banners, output and step ends as it shows
// them; the recorder lays out the same text (RunTranscript), so the output
// lines of its diagnostics are the lines the front end shows.
class RunRecorder
{
public:
    struct Step
    {
        QString commandLine; // the banner's issue line
        QString status;      // the banner's status: "success" or the failure
        QString directory;   // the folder it ran in
        bool directoryChange = false;
        bool ended = false; // its output ended (a started program)
        ChildOutcome outcome;
        QByteArray outputTail; // the last bytes of its output
        qsizetype outputBytes = 0;

        bool started() const { return status == QLatin1String("success"); }
        bool failed() const;
        double seconds() const { return ended ? double(outcome.durationMs) / 1000.0 : 0.0; }
    };

    // How many bytes of a step's output are kept for its report.
    static constexpr qsizetype TailBytes = 16 * 1024;

    // Off: the output is only counted and kept, no diagnostics are looked for
    // (the figure the recognition's cost is measured against).
    void setRecognition(bool on) { m_recognition = on; }
    // DiagnosticScanner::setUserPatterns.
    void setUserPatterns(const UserPatterns &patterns) { m_scanner.setUserPatterns(patterns); }
    // Hands each diagnostic to sink once it is complete instead of keeping
    // it (a reader of a long log); diagnostics() then stays empty.
    void setSink(std::function<void(Diagnostic &&)> sink) { m_scanner.setSink(std::move(sink)); }

    // A banner. Steps are the banners of the entries; the banners that end a
    // run ("Run stopped", ...) are shown but are no step. directory is the
    // folder a step that starts now runs in.
    void echoed(const QString &Issue, const QString &Success, const QString &directory);
    // Output that comes before any banner (a build's plain log) is read as
    // that of a step -1 that runs in directory.
    void beginUnframed(const QString &directory);
    void output(QByteArrayView bytes);
    void stepEnded(const ChildOutcome &outcome);
    // The line that sums up the run, after the last step.
    void summarized(const QString &line);
    // The run is over: closes what is open.
    void finish();

    const QList<Step> &steps() const { return m_steps; }
    const DiagnosticScanner &scanner() const { return m_scanner; }
    const std::vector<Diagnostic> &diagnostics() const { return m_scanner.diagnostics(); }

    // True for the issue line of a banner that closes a run rather than
    // framing a step.
    static bool isRunBanner(const QString &Issue);

private:
    void closeStep();

    DiagnosticScanner m_scanner;
    RunTranscript m_transcript;
    QList<Step> m_steps;
    bool m_stepOpen = false;
    bool m_recognition = true;
};
