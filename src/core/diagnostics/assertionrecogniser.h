#pragma once

#include "core/diagnostics/patternrule.h"
#include "core/diagnostics/toolrecogniser.h"

#include <QStringList>

#include <optional>

// The test frameworks that report a failed assertion as "file:line: WORD"
// followed by its message lines: an error at the assertion, whose message is
// the lines after it. ctest -V puts "N: " before each line of a test's
// output; it is read through. Each framework is one Form.
class AssertionRecogniser : public ToolRecogniser
{
public:
    struct Form
    {
        const char *family;
        // The failure's line, with the groups file and line.
        const char *pattern;
        // How that line ends (": Failure"), for a quick look at the bytes.
        const char *suffix;
        // The message when no lines follow.
        const char *bareMessage;
        // The message ends at an empty line (the line is taken), or else at
        // a "[ ... ]" status line (the line is left to the others).
        bool endsAtEmptyLine;
        // Message lines lose their indentation.
        bool trimmed;
    };

    explicit AssertionRecogniser(const Form &form);
    const char *family() const override { return m_form.family; }
    bool mayMatch(QByteArrayView line) const override;
    bool recognise(const QString &line, ScanState &state) override;
    bool isPending() const override { return m_open.has_value(); }
    void finish(ScanState &state) override;

    // GoogleTest: "file.cpp:12: Failure", then "Expected equality of these
    // values: ..." up to the next "[ ... ]" status line.
    static const Form GoogleTest;
    // Catch2: "file.cpp:12: FAILED:", then the expression and its expansion
    // up to an empty line.
    static const Form Catch2;

private:
    Form m_form;
    PatternRule m_failure;
    std::optional<Diagnostic> m_open;
    QStringList m_message;
};
