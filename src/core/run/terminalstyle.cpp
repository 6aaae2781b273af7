#include "core/run/terminalstyle.h"

#include <array>

namespace {

// One attribute with the colon-separated parts that follow it ("38:2::1:2:3").
struct SgrField
{
    std::array<int, 6> parts{};
    int count = 0; // parts given; an empty part reads as 0
};

// Splits at ";" into fields and at ":" into parts; numbers above 65535 are
// clamped, extra parts dropped.
class SgrFields
{
public:
    explicit SgrFields(QByteArrayView text)
        : m_text(text)
    {}

    bool next(SgrField &field)
    {
        if (m_at > m_text.size())
            return false;
        field = SgrField();
        int value = 0;
        for (; m_at <= m_text.size(); ++m_at) {
            const char c = m_at < m_text.size() ? m_text[m_at] : ';';
            if (c >= '0' && c <= '9') {
                value = qMin(value * 10 + (c - '0'), 65535);
            } else if (c == ':' || c == ';') {
                if (field.count < int(field.parts.size()))
                    field.parts[size_t(field.count++)] = value;
                value = 0;
                if (c == ';') {
                    ++m_at;
                    return true;
                }
            }
        }
        return true;
    }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// An extended colour (the parameters after 38 or 48), either as parts of one
// field ("38:5:n", "38:2:r:g:b", "38:2::r:g:b") or as the fields that follow
// ("38;5;n", "38;2;r;g;b"). False when the form is not understood.
bool extendedColor(const SgrField &field, SgrFields &rest, TerminalColor &color)
{
    std::array<int, 5> values{};
    int count = 0;
    if (field.count > 1) {
        for (int i = 1; i < field.count; ++i)
            values[size_t(count++)] = field.parts[size_t(i)];
        // "38:2::r:g:b" carries an empty colour-space id before the components.
        if (values[0] == 2 && count == 5)
            values = {2, values[2], values[3], values[4], 0};
    } else {
        SgrField next;
        if (!rest.next(next))
            return false;
        values[size_t(count++)] = next.parts[0];
        const int wanted = values[0] == 5 ? 1 : values[0] == 2 ? 3 : 0;
        for (int i = 0; i < wanted && rest.next(next); ++i)
            values[size_t(count++)] = next.parts[0];
    }
    if (values[0] == 5 && count >= 2) {
        color = TerminalColor::palette(qMin(values[1], 255));
        return true;
    }
    if (values[0] == 2 && count >= 4) {
        color =
            TerminalColor::rgb(qMin(values[1], 255), qMin(values[2], 255), qMin(values[3], 255));
        return true;
    }
    return false;
}

} // namespace

int TerminalStyle::applySgr(QByteArrayView parameters)
{
    int touched = 0;
    SgrFields fields(parameters);
    SgrField field;
    while (fields.next(field)) {
        const int code = field.parts[0];
        if (code == 0) {
            *this = TerminalStyle();
            touched = All;
        } else if (code == 1 || code == 22) {
            bold = code == 1;
            touched |= Bold;
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97) || code == 39) {
            foreground = code == 39   ? TerminalColor()
                         : code >= 90 ? TerminalColor::palette(code - 90 + 8)
                                      : TerminalColor::palette(code - 30);
            touched |= Foreground;
        } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107) || code == 49) {
            background = code == 49    ? TerminalColor()
                         : code >= 100 ? TerminalColor::palette(code - 100 + 8)
                                       : TerminalColor::palette(code - 40);
            touched |= Background;
        } else if (code == 38 || code == 48) {
            TerminalColor color;
            if (!extendedColor(field, fields, color))
                break; // the rest cannot be read reliably
            (code == 38 ? foreground : background) = color;
            touched |= code == 38 ? Foreground : Background;
        }
    }
    return touched;
}
