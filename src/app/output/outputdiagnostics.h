#pragma once

#include "core/diagnostics/backgroundscanner.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The diagnostics of what the output window shows. Its owner passes on
// everything it appends to the view, in order, saying what it is: banners
// (which start the steps), a child's output (which is read), and other text
// such as status and summary lines (which only counts lines). The output
// line of every diagnostic is then the line of the view.
//
// The output is read on a thread of its own: the view shows the lines as
// they come, and their diagnostics follow as soon as they are worked out.
class OutputDiagnostics : public QObject
{
    Q_OBJECT

public:
    explicit OutputDiagnostics(QObject *parent = nullptr);

    // The view was emptied.
    void clear();
    // Off: the output is only counted, no diagnostics are looked for (what
    // the cost of recognition is measured against). On by default.
    void setRecognition(bool on) { m_recognition = on; }
    // A banner is shown (its bytes as appended). A banner of a started
    // program starts a step in the current directory, where a "cd" step
    // already went; other entries count as steps without output.
    void banner(const QString &Issue, const QString &Success, const QByteArray &shown);
    // A pass of a run for every value starts (before its first banner):
    // the diagnostics that follow are of that pass.
    void beginPass(const QString &name);
    // Bytes of the running child's output as it wrote them.
    void output(const QByteArray &bytes);
    // The running child's output has ended.
    void stepEnded();
    // Other text appended to the view.
    void shown(const QByteArray &bytes);

    // The diagnostics worked out so far.
    const std::vector<Diagnostic> &diagnostics() const { return m_scanner.diagnostics(); }
    // True while output already shown is still being read.
    bool isWorking() const { return m_scanner.isWorking(); }

Q_SIGNALS:
    // Diagnostics were added to diagnostics().
    void grew();
    // diagnostics() was emptied.
    void cleared();
    // A step's output has ended and been read: what it had is all there.
    void settled();
    // Everything shown so far has been read.
    void caughtUp();

private:
    BackgroundScanner m_scanner;
    int m_step = -1;
    bool m_inStep = false;
    bool m_recognition = true;
};
