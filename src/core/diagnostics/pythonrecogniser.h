#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <QList>

// Python: a traceback's '  File "x.py", line N, in f' frames up to the
// exception line ("ZeroDivisionError: division by zero") give an error at the
// innermost frame, the outer frames as its notes; a SyntaxError's lone frame
// the same (IndentationError's too); "x.py:N: DeprecationWarning: text" is a
// warning. The error is placed at the innermost frame in the user's own
// files, frames in Python's library are left out.
class PythonRecogniser : public ToolRecogniser
{
public:
    PythonRecogniser();
    const char *family() const override { return "python"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return !m_frames.isEmpty(); }
    void finish(ScanState &state) override;

private:
    void reportTraceback(const QString &exception, ScanState &state);

    PatternRule m_frame;
    PatternRule m_exception;
    PatternRule m_warning;
    PatternRule m_sorry;        // py_compile's "Sorry: IndentationError: text (x.py, line 3)"
    QList<Diagnostic> m_frames; // outermost first
};
