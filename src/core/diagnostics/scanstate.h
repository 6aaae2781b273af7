#pragma once

#include "core/diagnostics/diagnostic.h"
#include "core/diagnostics/directorytracker.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// What the recognisers share while they read one output: the diagnostics
// found so far, the folders names resolve against, and the context that
// lines before a diagnostic set up for it (an include or instantiation chain,
// the function a compiler said it was in).
class ScanState
{
public:
    DirectoryTracker &directories() { return m_directories; }

    // Starts a step; what an earlier step left open is dropped. commandLine
    // (the banner's) tells the folders of a CMake step.
    void beginStep(int step, const QString &directory, const QString &commandLine = QString());
    // A pass of a run for every value starts: what follows is of that pass
    // (Diagnostic::pass), and no report of an earlier pass counts as
    // repeated by it, so that every pass lists its own.
    void beginPass(const QString &name);
    // The source folder of the step's CMake run (its messages name files of
    // it): the one its command line gives, else the step's folder.
    QString cmakeSourceDirectory() const;
    // The absolute path of file in folder (Diagnostic::path).
    static QString pathIn(const QString &folder, const QString &file);
    // The output line being read (0-based), set by the scanner.
    void setOutputLine(qsizetype line) { m_outputLine = line; }
    qsizetype outputLine() const { return m_outputLine; }
    // The UTF-8 bytes of the line being read (escapes removed), for the
    // recognisers' cheap tests; valid while it is read.
    void setLineBytes(QByteArrayView bytes) { m_lineBytes = bytes; }
    QByteArrayView lineBytes() const { return m_lineBytes; }

    // A diagnostic of the current line and step with file resolved (against
    // make's own folder when makeLevel >= 0).
    Diagnostic located(const QString &file, int line, int column, Diagnostic::Severity severity,
                       const QString &message, int makeLevel = -2);

    // Adds a diagnostic. An error or warning takes the chain notes held for
    // it (they follow it in the list, as its notes); a note becomes a note of
    // the last error or warning of the step. An error or warning that names
    // no file is a consequence (reportConsequence). An error or warning that
    // an earlier step of the run reported already is not listed again: the
    // earlier one counts a repeat, and the notes that follow are dropped.
    // Returns its index (or the earlier one's).
    qsizetype report(Diagnostic diagnostic);
    // A line that reports on a mistake already told ("collect2: error: ld
    // returned 1 exit status", make's "*** [all] Error 1"): a note of the
    // step's last error (or, for a warning, its last warning), not counted.
    // Without one it is the only word on the mistake and is listed as an
    // error or warning.
    qsizetype reportConsequence(Diagnostic diagnostic);
    // A line that only tells what the step is doing (ninja's "FAILED: x.o",
    // printed before the compiler's own messages): listed as a note of the
    // step, not counted.
    qsizetype reportContext(Diagnostic diagnostic);
    // Holds a line of an include or instantiation chain until the error or
    // warning it leads to.
    void holdChainNote(Diagnostic note);
    // The scope ("In function 'main'") of the diagnostics in file that follow.
    void setScope(const QString &file, const QString &scope);
    // The end of a step or input: chain notes that led to nothing are listed
    // on their own.
    void finishStep();

    const std::vector<Diagnostic> &diagnostics() const { return m_found; }
    qsizetype count(Diagnostic::Severity severity) const;
    void clear();

    // Hands every diagnostic to sink as soon as it is complete instead of
    // keeping it (a reader of a long log prints them as they come, and its
    // memory does not grow with them); diagnostics() stays empty. The
    // indices stay those the list would have had.
    void setSink(std::function<void(Diagnostic &&)> sink) { m_sink = std::move(sink); }
    // The indices of the diagnostics whose repeats grew since the last call.
    std::vector<qsizetype> takeRepeated() { return std::exchange(m_repeated, {}); }

private:
    struct Key
    {
        size_t hash;
        qsizetype index;
        bool operator<(const Key &other) const { return hash < other.hash; }
    };

    qsizetype push(Diagnostic diagnostic);
    qsizetype reportPrimary(Diagnostic diagnostic);
    qsizetype earlierReport(const Diagnostic &diagnostic, size_t hash) const;
    static size_t keyOf(const Diagnostic &diagnostic);

    DirectoryTracker m_directories;
    QString m_cmakeSource;
    QString m_lastPath; // of the step's last diagnostic with a file
    std::vector<Diagnostic> m_found;
    qsizetype m_base = 0; // the index of m_found's first (the rest went to m_sink)
    std::function<void(Diagnostic &&)> m_sink;
    // The errors and warnings of earlier steps (sorted) and of this one, to
    // find a repeat by.
    std::vector<Key> m_earlierKeys;
    std::vector<Key> m_stepKeys;
    std::vector<qsizetype> m_repeated;
    bool m_dropping = false; // the last error or warning was a repeat
    Diagnostic::Severity m_lastSeverity = Diagnostic::Severity::Note; // of m_lastPrimary
    QList<Diagnostic> m_chain;
    QString m_pass;
    QString m_scopeFile;
    QString m_scope;
    qsizetype m_lastPrimary = -1;
    qsizetype m_outputLine = 0;
    QByteArrayView m_lineBytes;
    qsizetype m_counts[3] = {0, 0, 0};
    int m_step = -1;
};
