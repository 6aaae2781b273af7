#pragma once

#include "core/diagnostics/diagnostic.h"
#include "core/diagnostics/directorytracker.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// What the recognisers share while they read one output: the diagnostics
// found so far, the folders names resolve against, and the context that
// lines before a diagnostic set up for it (an include or instantiation chain,
// the function a compiler said it was in).
class ScanState
{
public:
    DirectoryTracker &directories() { return m_directories; }

    // Starts a step; what an earlier step left open is dropped.
    void beginStep(int step, const QString &directory);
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
    // the last error or warning of the step. Returns its index.
    qsizetype report(Diagnostic diagnostic);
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

private:
    DirectoryTracker m_directories;
    std::vector<Diagnostic> m_found;
    QList<Diagnostic> m_chain;
    QString m_scopeFile;
    QString m_scope;
    qsizetype m_lastPrimary = -1;
    qsizetype m_outputLine = 0;
    QByteArrayView m_lineBytes;
    qsizetype m_counts[3] = {0, 0, 0};
    int m_step = -1;
};
