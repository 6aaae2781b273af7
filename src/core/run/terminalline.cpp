/*
 * Works out what a line of raw terminal output looks like once its carriage returns, backspaces
 * and escape sequences are carried out. draw() walks the bytes and drives a canvas: LineCanvas
 * builds the text and style spans for show(), while LengthCanvas tracks only numbers for
 * shownLength(), so both must move the caret and change the length alike. styleChange() draws
 * nothing and gathers only the style changes, which appliedTo() lays over a start style.
 */
#include "core/run/terminalline.h"

#include "core/run/escapeparser.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <cstring>

namespace {

// What "ESC [ n K" erases: 0 to the end, 1 to the caret, 2 the whole line.
int eraseMode(QByteArrayView parameters)
{
    // A missing parameter counts as 0, and so does one that toInt() cannot read.
    return parameters.isEmpty() ? 0 : parameters.toInt();
}

// The text of a line being drawn, with the style of every UTF-16 unit as an
// index into a table of the styles used.
class LineCanvas
{
public:
    explicit LineCanvas(const TerminalStyle &start)
        : m_style(start)
    {
        // Index 0 must exist before the first write: erase() gives it to blanks, and finish()
        // makes no span for it.
        m_styles.push_back(TerminalStyle());
    }

    void write(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return;
        const QString text = Utf8::toText(utf8);
        const quint16 style = styleIndex();
        // The caret never stands beyond the end of the text, so this is never negative. With
        // "abcdef" and the caret at 4, writing "xyz" replaces two characters and appends one:
        // "abcdxyz".
        const qsizetype overwritten = qMin(text.size(), m_text.size() - m_caret);
        m_text.replace(m_caret, overwritten, text);
        m_styleOf.resize(size_t(m_text.size()));
        std::fill_n(m_styleOf.begin() + m_caret, text.size(), style);
        m_caret += text.size();
    }
    void carriageReturn() { m_caret = 0; }
    void backspace() { m_caret = qMax<qsizetype>(0, m_caret - 1); }
    void erase(QByteArrayView parameters)
    {
        const int mode = eraseMode(parameters);
        if (mode == 0) {
            m_text.truncate(m_caret);
            m_styleOf.resize(size_t(m_text.size()));
        } else if (mode == 1) {
            // The character under the caret is erased too, unless the caret is at the end: caret 2
            // in "abcd" leaves three spaces and "d".
            const qsizetype end = qMin(m_caret + 1, m_text.size());
            for (qsizetype i = 0; i < end; ++i) {
                m_text[i] = u' ';
                m_styleOf[size_t(i)] = 0;
            }
        } else if (mode == 2) {
            // The caret stays: text written next starts after spaces.
            m_text = QString(m_caret, u' ');
            m_styleOf.assign(size_t(m_caret), 0);
        }
    }
    void setGraphics(QByteArrayView parameters) { m_style.applySgr(parameters); }

    TerminalLine::Shown finish()
    {
        TerminalLine::Shown shown;
        shown.endStyle = m_style;
        for (qsizetype i = 0; i < m_text.size();) {
            const quint16 style = m_styleOf[size_t(i)];
            // Joins neighbours of equal style: indexes 0 0 1 1 2 give a span at 2 of length 2 and
            // one at 4 of length 1.
            qsizetype end = i + 1;
            while (end < m_text.size() && m_styleOf[size_t(end)] == style)
                ++end;
            if (style != 0)
                shown.spans.push_back({i, end - i, m_styles[style]});
            i = end;
        }
        shown.text = std::move(m_text);
        return shown;
    }

private:
    quint16 styleIndex()
    {
        // A style used before gets its old index back, which lets finish() compare indexes instead
        // of styles.
        for (size_t i = m_styles.size(); i-- > 0;) {
            if (m_styles[i] == m_style)
                return quint16(i);
        }
        // More styles than fit are drawn in the last one: a line never has so many.
        if (m_styles.size() >= 0xffff)
            return quint16(m_styles.size() - 1);
        m_styles.push_back(m_style);
        return quint16(m_styles.size() - 1);
    }

    QString m_text;
    std::vector<quint16> m_styleOf;
    std::vector<TerminalStyle> m_styles; // [0] the default
    TerminalStyle m_style;
    qsizetype m_caret = 0;
};

// Only the length of a line being drawn and where its caret is: what
// LineCanvas does to them, without the text and its styles.
class LengthCanvas
{
public:
    void write(QByteArrayView utf8)
    {
        // Lengths count UTF-16 units, which equal the bytes only for ASCII; "é" is two bytes but
        // one unit, so other text is decoded.
        const bool ascii =
            std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
        m_caret += ascii ? utf8.size() : Utf8::toText(utf8).size();
        // Overwriting does not shorten the line: "abcdef", a carriage return and "xy" leave the
        // caret at 2 and the length at 6. Erasing to the end would then make the length 2.
        m_length = qMax(m_length, m_caret);
    }
    void carriageReturn() { m_caret = 0; }
    void backspace() { m_caret = qMax<qsizetype>(0, m_caret - 1); }
    void erase(QByteArrayView parameters)
    {
        // Erasing to the caret leaves spaces in place: the length stays.
        const int mode = eraseMode(parameters);
        if (mode == 0)
            m_length = qMin(m_length, m_caret);
        else if (mode == 2)
            m_length = m_caret;
    }
    void setGraphics(QByteArrayView) {}
    qsizetype length() const { return m_length; }

private:
    qsizetype m_length = 0;
    qsizetype m_caret = 0;
};

// Carries out raw on canvas: its text written, its escapes and control
// characters acted on.
template<class Canvas> void draw(QByteArrayView raw, Canvas &canvas)
{
    EscapeParser parser;
    qsizetype textStart = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (!parser.inSequence() && !TerminalLine::isSpecialByte(c))
            continue;
        // Pending text is written before the control acts on it: in "ab\rX", "ab" is drawn first,
        // then the caret returns and "X" gives "Xb".
        if (!parser.inSequence())
            canvas.write(raw.sliced(textStart, i - textStart));
        // Moves along with each byte of a sequence, so text resumes right after its final byte.
        textStart = i + 1;
        if (parser.inSequence() || c == EscapeParser::Esc) {
            // Other sequences, private ones included, are consumed without effect and never show
            // up as text.
            if (parser.feed(c) == EscapeParser::Result::ControlSequence && !parser.isPrivate()) {
                if (parser.final() == 'm')
                    canvas.setGraphics(parser.parameters());
                else if (parser.final() == 'K')
                    canvas.erase(parser.parameters());
            }
        } else if (c == '\r') {
            canvas.carriageReturn();
        } else if (c == '\b') {
            canvas.backspace();
        }
    }
    // A sequence cut off by the end of the line is dropped.
    if (!parser.inSequence())
        canvas.write(raw.sliced(textStart));
}

} // namespace

TerminalLine::Shown TerminalLine::show(QByteArrayView raw, const TerminalStyle &start)
{
    LineCanvas canvas(start);
    draw(raw, canvas);
    return canvas.finish();
}

qsizetype TerminalLine::shownLength(QByteArrayView raw)
{
    LengthCanvas canvas;
    draw(raw, canvas);
    return canvas.length();
}

TerminalStyle TerminalLine::StyleChange::appliedTo(const TerminalStyle &start) const
{
    TerminalStyle style = start;
    // Copies only the attributes the line touched; the rest keep their value from start.
    if (attributes & TerminalStyle::Foreground)
        style.foreground = set.foreground;
    if (attributes & TerminalStyle::Background)
        style.background = set.background;
    if (attributes & TerminalStyle::Bold)
        style.bold = set.bold;
    return style;
}

TerminalLine::StyleChange TerminalLine::styleChange(QByteArrayView raw)
{
    // The attribute bits add up while the set values are overwritten, so of two foreground colours
    // in a line the later one counts.
    StyleChange change;
    EscapeParser parser;
    const char *data = raw.data();
    qsizetype i = 0;
    while (i < raw.size()) {
        // Jumps from one escape character to the next, as nothing between sequences can change the
        // style.
        const void *found = std::memchr(data + i, EscapeParser::Esc, size_t(raw.size() - i));
        if (!found)
            break;
        i = static_cast<const char *>(found) - data;
        // Feeds the escape character itself, then bytes until the parser leaves the sequence; i
        // ends up just after it, where the next search starts.
        for (parser.feed(raw[i++]); i < raw.size() && parser.inSequence(); ++i) {
            if (parser.feed(raw[i]) == EscapeParser::Result::ControlSequence &&
                !parser.isPrivate() && parser.final() == 'm')
                change.attributes |= change.set.applySgr(parser.parameters());
        }
    }
    return change;
}
