#pragma once

#include "core/diagnostics/toolrecogniser.h"
#include "core/diagnostics/userpattern.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <vector>

// The user's own patterns, asked before the built-in recognisers: the first
// that matches a line makes a diagnostic of it. A pattern that spends more
// than SlowMs on the lines of one run (a regular expression that backtracks
// without end) is switched off for the rest of that run, with a note that
// says so, so that it cannot hold up the reading of the output.
class UserPatternRecogniser : public ToolRecogniser
{
public:
    static constexpr qint64 SlowMs = 1000;

    explicit UserPatternRecogniser(const UserPatterns &patterns);
    const char *family() const override { return "user"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    // A new run: every pattern is tried again.
    void reset();

private:
    struct Compiled
    {
        UserPattern pattern;
        QRegularExpression expression;
        int file = -1, line = -1, column = -1, severity = -1, message = -1;
        qint64 spentNs = 0;
        bool off = false;
    };

    std::vector<Compiled> m_patterns;
    QElapsedTimer m_clock;
};
