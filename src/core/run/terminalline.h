#pragma once

#include "core/run/terminalstyle.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

// One line of terminal output (its bytes without the line end) as a terminal
// shows it: escape sequences are taken out, SGR sequences set the style of
// the text after them, a carriage return goes back to the start of the line
// so that the text after it overwrites what was there, a backspace goes back
// one character, "ESC [ K" erases (0: to the end, 1: to the caret, 2: the
// whole line) and BEL is dropped. Every other control sequence (cursor
// movement, titles, hyperlinks) is consumed without effect. Other control
// characters (tab among them) stay in the text.
class TerminalLine
{
public:
    // A run of text in one style that is not the default one. Columns are
    // UTF-16 units of the shown text.
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        TerminalStyle style;
    };

    struct Shown
    {
        QString text;
        std::vector<Span> spans; // ascending, not overlapping
        TerminalStyle endStyle;  // in effect after the line
    };

    // The line shown, starting in style start.
    static Shown show(QByteArrayView raw, const TerminalStyle &start);
    // The length in UTF-16 units of the text show() makes of raw; quicker,
    // for it keeps neither the text nor its styles.
    static qsizetype shownLength(QByteArrayView raw);
    // What the SGR sequences of a line do to the style, whatever it starts
    // in: the attributes they set last (a reset sets them all). Quicker than
    // show().
    struct StyleChange
    {
        TerminalStyle set;
        int attributes = 0; // TerminalStyle::Attribute bits of those set
        bool isComplete() const { return attributes == TerminalStyle::All; }
        TerminalStyle appliedTo(const TerminalStyle &start) const;
    };
    static StyleChange styleChange(QByteArrayView raw);
    static TerminalStyle endStyle(QByteArrayView raw, const TerminalStyle &start)
    {
        return styleChange(raw).appliedTo(start);
    }
    // True when a byte of raw makes the shown text differ from the decoded
    // bytes: ESC, a carriage return, backspace or BEL.
    static bool isSpecialByte(char c)
    {
        return c == '\x1b' || c == '\r' || c == '\b' || c == '\x07';
    }
};
