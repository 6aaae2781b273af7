#pragma once

#include <QByteArrayView>

#include <array>

// Recognises the escape and control sequences of terminal output one byte at
// a time, so that a sequence split between two reads is still recognised
// whole: ESC with intermediates and a final byte, control sequences
// ("ESC [" parameters, intermediates, final byte) and the strings of
// operating system commands, device controls and the like ("ESC ]", "ESC P",
// "ESC X", "ESC ^", "ESC _"), which end with BEL or "ESC \".
//
// A line feed always ends a sequence that is still open: output whose escape
// was cut off must not swallow the lines after it.
class EscapeParser
{
public:
    enum class Result {
        Text,            // an ordinary byte, not part of a sequence
        Consumed,        // part of a sequence that is not complete yet, or a whole
                         // sequence other than a control sequence
        ControlSequence, // the final byte of "ESC [ ..."; see final(), parameters()
    };

    Result feed(char byte)
    {
        if (m_state == State::Ground && byte != Esc)
            return Result::Text;
        return feedInSequence(byte);
    }
    // True while a sequence has begun and not ended.
    bool inSequence() const { return m_state != State::Ground; }
    void reset();

    // Of the control sequence just completed.
    char final() const { return m_final; }
    // Its parameter bytes (digits, ";", ":", and the private markers "<=>?").
    QByteArrayView parameters() const { return QByteArrayView(m_parameters.data(), m_length); }
    // True when it had intermediate bytes or a private marker: such sequences
    // are not the plain forms (SGR, erase) a view acts on.
    bool isPrivate() const { return m_private; }

    static constexpr char Esc = '\x1b';

private:
    enum class State : unsigned char {
        Ground,
        Escape,
        EscapeIntermediate,
        ControlSequence,
        String,       // OSC, DCS, SOS, PM, APC
        StringEscape, // ESC inside a string: "\" ends it
    };

    Result feedInSequence(char byte);
    Result startSequence(char byte);

    State m_state = State::Ground;
    // Longer parameter lists are kept cut: no real sequence needs more, and
    // an endless one must not grow without bound.
    std::array<char, 64> m_parameters{};
    qsizetype m_length = 0;
    char m_final = 0;
    bool m_private = false;
};
