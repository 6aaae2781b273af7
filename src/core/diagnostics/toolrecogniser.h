#pragma once

#include <QByteArrayView>
#include <QString>

class ScanState;

// Recognises the messages of one family of tools in the lines of an output.
// The scanner offers each line (without its line end and without terminal
// escapes) first to the recognisers that are in the middle of a multi-line
// message, then to those whose mayMatch() accepts its bytes; the first whose
// recognise() takes the line ends the search.
class ToolRecogniser
{
public:
    virtual ~ToolRecogniser() = default;

    // The tool family, for tests and messages ("gcc", "make").
    virtual const char *family() const = 0;
    // A cheap test on the line's UTF-8 bytes that lets most lines skip the
    // regular expressions; false means the line cannot be this tool's.
    virtual bool mayMatch(QByteArrayView line) const = 0;
    // Reads the line; true when it was this tool's (recognised, or taken
    // as part of a message still open).
    virtual bool recognise(const QString &line, ScanState &state) = 0;
    // True while a multi-line message is open: every line is offered.
    virtual bool isPending() const { return false; }
    // The step or the input ended: a message still open is reported as far
    // as it got.
    virtual void finish(ScanState &state) { (void)state; }
};
