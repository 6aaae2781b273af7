#include "app/output/outputlinelayouts.h"

#include "core/run/outputbuffer.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextOption>

namespace {

// Lines up to this many columns are laid out whole; longer ones in windows.
constexpr qsizetype WholeLineColumns = 4096;
constexpr qsizetype WindowColumns = 2048;
constexpr qsizetype WindowStep = 512;
// Enough for the visible lines of a tall window and the lines around the caret.
constexpr size_t KeptLines = 512;
// Wide enough for any window of columns; the text never wraps.
constexpr qreal LayoutWidth = 1e6;

// What a control character shows: the letter of its caret notation ("^M" for a
// carriage return), or "?" for delete, characters that would break the line
// (line and paragraph separators) and the C1 controls.
QChar visibleControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t')
        return QChar(u + 0x40);
    if (u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
        return QLatin1Char('?');
    return QChar();
}

} // namespace

OutputLineLayouts::OutputLineLayouts(const OutputBuffer &buffer)
    : m_buffer(buffer)
{}

OutputLineLayouts::~OutputLineLayouts() = default;

void OutputLineLayouts::setFont(const QFont &font)
{
    m_font = font;
    const QFontMetricsF metrics(font);
    m_cellWidth = qMax<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = qMax(1, qCeil(metrics.height()));
    clear();
}

void OutputLineLayouts::clear()
{
    m_lines.clear();
}

void OutputLineLayouts::invalidate(qsizetype line)
{
    m_lines.erase(line);
}

const OutputLineLayouts::Line &OutputLineLayouts::line(qsizetype line, qsizetype nearColumn)
{
    auto found = m_lines.find(line);
    if (found != m_lines.end()) {
        const Line &kept = *found->second;
        // The start may have been moved back by one off a surrogate pair.
        const qsizetype start = windowStart(QString(), nearColumn);
        if (kept.length <= WholeLineColumns || kept.firstColumn == start ||
            kept.firstColumn == start - 1)
            return kept;
    }
    if (m_lines.size() >= KeptLines)
        m_lines.clear();
    auto &slot = m_lines[line];
    slot = build(line, nearColumn);
    return *slot;
}

qsizetype OutputLineLayouts::windowStart(const QString &text, qsizetype nearColumn)
{
    qsizetype start = qMax<qsizetype>(0, (nearColumn / WindowStep) * WindowStep - WindowStep);
    // Never start between the two halves of a surrogate pair.
    if (start > 0 && start < text.size() && text[start].isLowSurrogate())
        --start;
    return start;
}

std::unique_ptr<OutputLineLayouts::Line> OutputLineLayouts::build(qsizetype line,
                                                                  qsizetype nearColumn) const
{
    auto result = std::make_unique<Line>();
    QString text;
    std::vector<TerminalLine::Span> spans;
    if (m_buffer.isLongAsciiLine(line)) {
        // Never decoded whole: its columns are its bytes.
        result->length = m_buffer.lineLength(line);
        result->firstColumn = windowStart(QString(), nearColumn);
        text = m_buffer.lineText(line, result->firstColumn, WindowColumns);
        const TerminalStyle style = m_buffer.startStyle(line);
        if (!style.isDefault())
            spans.push_back({result->firstColumn, text.size(), style});
    } else {
        const TerminalLine::Shown &shown = m_buffer.shownLine(line);
        text = shown.text;
        spans = shown.spans;
        result->length = text.size();
        if (text.size() > WholeLineColumns) {
            result->firstColumn = windowStart(text, nearColumn);
            text = text.mid(result->firstColumn, WindowColumns);
        }
    }
    result->x = qreal(result->firstColumn) * m_cellWidth;
    for (const TerminalLine::Span &span : spans) {
        const qsizetype start = qMax(span.start - result->firstColumn, qsizetype(0));
        const qsizetype end = qMin(span.start + span.length - result->firstColumn, text.size());
        if (end > start)
            result->spans.push_back({start, end - start, span.style});
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar shown = visibleControl(text[i]);
        if (!shown.isNull()) {
            text[i] = shown;
            result->controls.append(i);
        }
    }

    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setTabStopDistance(8 * m_cellWidth);
    QTextLayout &layout = result->layout;
    layout.setText(text);
    layout.setFont(m_font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Weight changes the glyphs, so it goes into the layout; colours are
    // painted over it, so that they follow the palette.
    QList<QTextLayout::FormatRange> weights;
    for (const TerminalLine::Span &span : result->spans) {
        if (span.style.bold) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            weights.append({int(span.start), int(span.length), bold});
        }
    }
    layout.setFormats(weights);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid())
        textLine.setLineWidth(LayoutWidth);
    layout.endLayout();
    return result;
}
