#pragma once

#include "core/diagnostics/diagnostic.h"
#include "core/diagnostics/scanstate.h"
#include "core/diagnostics/userpattern.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

class ToolRecogniser;
class UserPatternRecogniser;

// Turns a run's output into diagnostics as it arrives. The front end feeds
// it the text it shows, in order: beginStep() when a step starts, feed() with
// the step's output bytes (split anywhere), skip() with text it shows that is
// no tool's (banners, status lines), endStep() when the step's output has
// ended. Lines are counted over everything fed and skipped, so a
// diagnostic's outputLine is the line of the shown text.
//
// Cheap byte tests pass most lines by; only lines that may be a tool's are
// decoded and matched against the recognisers' tables.
class DiagnosticScanner
{
public:
    DiagnosticScanner();
    ~DiagnosticScanner();

    // Forgets everything: the diagnostics, the line count, any open step.
    // Output before the next step resolves names against directory.
    void clear(const QString &directory);

    // A step (0-based index) starts in directory (absolute): relative names
    // in its output resolve against it.
    // commandLine (the banner's) tells the folders of a CMake step.
    void beginStep(int step, const QString &directory, const QString &commandLine = QString());
    // ScanState::beginPass: the output that follows is of the pass `name`.
    void beginPass(const QString &name) { m_state.beginPass(name); }
    void feed(QByteArrayView bytes);
    void skip(QByteArrayView bytes);
    // Reads a line left without its line end and closes what is still open.
    void endStep();

    const std::vector<Diagnostic> &diagnostics() const { return m_state.diagnostics(); }
    // Hands each diagnostic to sink once it is complete instead of keeping
    // it (ScanState::setSink).
    void setSink(std::function<void(Diagnostic &&)> sink) { m_state.setSink(std::move(sink)); }
    // The indices of the diagnostics that later steps repeated since the
    // last call (their repeats grew).
    std::vector<qsizetype> takeRepeated() { return m_state.takeRepeated(); }
    qsizetype count(Diagnostic::Severity severity) const { return m_state.count(severity); }
    // The user's own patterns, asked before the built-in recognisers (none
    // by default). With any, every line is read: they may match lines the
    // built-in forms' cheap tests pass by.
    void setUserPatterns(const UserPatterns &patterns);
    // The recognisers in the order they are asked, for tests ("gcc", ...).
    QStringList families() const;

private:
    void consume(QByteArrayView bytes, bool recognise);
    bool partialMayHoldMessage(QByteArrayView bytes) const;
    void scanLine(QByteArrayView line);
    bool offer(const QString &line, bool pendingOnly, QByteArrayView bytes);
    void finishRecognisers();
    void updatePending();

    std::vector<std::unique_ptr<ToolRecogniser>> m_recognisers;
    ScanState m_state;
    QByteArray m_partial;  // a line whose end has not arrived yet
    QByteArray m_stripped; // the line being read without its escapes
    bool m_partialRecognised = false;
    qsizetype m_line = 0;
    bool m_inStep = false;
    bool m_anyPending = false;
    UserPatternRecogniser *m_user = nullptr; // owned by m_recognisers
};
