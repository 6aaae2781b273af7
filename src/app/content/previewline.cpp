/*
 * Keeps the notes and the command line apart beside the label's joined text, because drawing
 * shortens them differently. setPreview fills all three. Each paint then works out from the
 * current width what fits, so a resize leaves no stored text to refresh.
 */
#include "app/content/previewline.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

const QString PreviewLine::Separator = QStringLiteral("   ");

PreviewLine::PreviewLine(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The line draws a shortened text, so it cannot offer a selection of
    // its own; Copy takes the whole text.
    auto *copy = new QAction(tr("&Copy"), this);
    copy->setObjectName(QStringLiteral("actCopyPreview"));
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(text()); });
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void PreviewLine::setPreview(const QString &commandLine, const QStringList &notes)
{
    m_commandLine = commandLine;
    m_notes = notes.join(Separator);
    QString whole = m_notes;
    if (!whole.isEmpty() && !m_commandLine.isEmpty())
        whole += Separator;
    whole += m_commandLine;
    setText(whole);
    setToolTip(whole);
    update();
}

QString PreviewLine::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    if (metrics.horizontalAdvance(text()) <= width)
        return text();
    if (m_notes.isEmpty())
        return metrics.elidedText(m_commandLine, Qt::ElideMiddle, width);
    const QString notes = m_notes + Separator;
    // With a width of 300 and notes taking 100, the command gets 200. At 7 pixels for an average
    // character, anything under 56 counts as too narrow.
    const int left = width - metrics.horizontalAdvance(notes);
    // Too narrow for a useful piece of the command: the notes alone.
    if (m_commandLine.isEmpty() || left < metrics.averageCharWidth() * 8)
        return metrics.elidedText(text(), Qt::ElideRight, width);
    return notes + metrics.elidedText(m_commandLine, Qt::ElideMiddle, left);
}

QSize PreviewLine::sizeHint() const
{
    // QLabel's own hint would grow with the whole text; this one depends on the font and margins
    // alone.
    return minimumSizeHint();
}

QSize PreviewLine::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().averageCharWidth() * 12 + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

void PreviewLine::paintEvent(QPaintEvent *)
{
    // Replaces QLabel's painting, which would draw the whole text and cut it off at the edge.
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
