/*
 * Tracks terminal escape sequences with a state machine that takes one byte per call. feed()
 * passes ordinary bytes by itself and calls feedInSequence() for an ESC or while a sequence is
 * open; startSequence() then picks the state from the byte after ESC. The caller reads the
 * parameters and final byte when ControlSequence is returned, before feeding on.
 */
#include "core/run/escapeparser.h"

namespace {

constexpr char Bel = '\x07';
constexpr char LineFeed = '\n';
constexpr char Cancel = '\x18';
constexpr char Substitute = '\x1a';

bool isIntermediate(char c)
{
    // Bytes from 0x80 up fail all three range tests, whether char is signed or not.
    return c >= 0x20 && c <= 0x2f;
}

bool isParameter(char c)
{
    return c >= 0x30 && c <= 0x3f;
}

bool isFinal(char c)
{
    return c >= 0x40 && c <= 0x7e;
}

} // namespace

void EscapeParser::reset()
{
    m_state = State::Ground;
    m_length = 0;
    m_final = 0;
    m_private = false;
}

EscapeParser::Result EscapeParser::startSequence(char byte)
{
    switch (byte) {
    case '[':
        m_state = State::ControlSequence;
        // Cleared at the start rather than at the final byte, so that parameters() still holds the
        // finished sequence for the caller.
        m_length = 0;
        m_private = false;
        return Result::Consumed;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
        m_state = State::String;
        return Result::Consumed;
    default:
        break;
    }
    if (isIntermediate(byte)) {
        m_state = State::EscapeIntermediate;
        return Result::Consumed;
    }
    // A final byte ends the escape; anything else cancels it.
    m_state = State::Ground;
    return Result::Consumed;
}

EscapeParser::Result EscapeParser::feedInSequence(char byte)
{
    // Tested before the state, so it also cuts off strings; Text tells the caller to keep the line
    // feed.
    if (byte == LineFeed) {
        reset();
        return Result::Text;
    }
    switch (m_state) {
    case State::Ground:
        m_state = State::Escape; // byte is ESC
        return Result::Consumed;
    case State::Escape:
        if (byte == Esc)
            return Result::Consumed;
        return startSequence(byte);
    case State::EscapeIntermediate:
        if (byte == Esc)
            m_state = State::Escape;
        else if (!isIntermediate(byte))
            m_state = State::Ground;
        return Result::Consumed;
    case State::ControlSequence:
        if (byte == Esc) {
            m_state = State::Escape;
        } else if (byte == Cancel || byte == Substitute) {
            m_state = State::Ground;
        } else if (isParameter(byte)) {
            // Past 64 bytes the parameters are dropped, but the sequence is still followed to its
            // final byte.
            if (m_length < qsizetype(m_parameters.size()))
                m_parameters[size_t(m_length++)] = byte;
            // These are "<", "=", ">" and "?": "ESC [ ?25h" is private, with parameters "?25".
            if (byte >= 0x3c)
                m_private = true;
        } else if (isIntermediate(byte)) {
            m_private = true;
        } else if (isFinal(byte)) {
            m_state = State::Ground;
            m_final = byte;
            return Result::ControlSequence;
        }
        // Other control characters inside a sequence are dropped.
        return Result::Consumed;
    case State::String:
        if (byte == Bel || byte == Cancel || byte == Substitute)
            m_state = State::Ground;
        else if (byte == Esc)
            m_state = State::StringEscape;
        return Result::Consumed;
    case State::StringEscape:
        if (byte == '\\') {
            m_state = State::Ground;
            return Result::Consumed;
        }
        // ESC followed by anything else ends the string and starts anew.
        m_state = State::Escape;
        // Recurses once at most, since the Escape state does not call back here. "ESC [" inside a
        // string thus opens a control sequence.
        return feedInSequence(byte);
    }
    return Result::Consumed;
}
