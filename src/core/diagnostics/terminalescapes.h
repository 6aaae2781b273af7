#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Compilers colour their messages with terminal escape sequences
// (-fdiagnostics-color); the recognisers match the text without them.
namespace TerminalEscapes {

// True when bytes hold an ESC character at all (the cheap test before strip).
bool present(QByteArrayView bytes);

// The bytes with every CSI sequence (ESC [ ... final byte: colours, erase
// line) and OSC sequence (ESC ] ... BEL or ESC \: hyperlinks, titles)
// removed, and any other two-byte ESC sequence dropped.
QByteArray strip(QByteArrayView bytes);
// The same into out, reusing its storage (for a caller that strips line
// after line).
void stripInto(QByteArrayView bytes, QByteArray &out);

} // namespace TerminalEscapes
