#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <QString>

// ESLint's default (stylish) form: a line with the file's absolute path,
// then one line per message, "  3:7  error  'x' is not defined  no-undef",
// directly below it.
class EslintRecogniser : public ToolRecogniser
{
public:
    EslintRecogniser();
    const char *family() const override { return "eslint"; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;

private:
    PatternRule m_message;
    QString m_file;
    qsizetype m_lastLine = -2; // the output line of the file line or the last message
};
