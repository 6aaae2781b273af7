/*
 * Lays out the find controls and turns clicks, edits and keys into signals, without searching
 * anything itself. A listener reads options() when optionsChanged() arrives, and its answers come
 * back through setCount() and setNote(). Keys take two routes: the pattern box is watched by an
 * event filter, while the other controls leave Esc to keyPressEvent(). Each way of closing hides
 * the bar first and then emits closed(), so a listener finds it already hidden.
 */
#include "app/output/outputfindbar.h"

#include "app/common/accessiblenames.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

OutputFindBar::OutputFindBar(QWidget *parent)
    : QWidget(parent)
    , m_pattern(new QLineEdit(this))
    , m_case(new QCheckBox(tr("&Case"), this))
    , m_expression(new QCheckBox(tr("Rege&x"), this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_count(new QLabel(this))
    , m_note(new QLabel(this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    m_pattern->setObjectName(QStringLiteral("findText"));
    m_pattern->setPlaceholderText(tr("Find"));
    // The filter sees the box's keys before the box does, which lets Enter, F3 and Esc act on the
    // search instead of the text.
    m_pattern->installEventFilter(this);
    m_case->setObjectName(QStringLiteral("findCase"));
    m_case->setToolTip(tr("Match case"));
    m_expression->setObjectName(QStringLiteral("findExpression"));
    m_expression->setToolTip(tr("Regular expression"));
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(tr("Previous match (Shift+F3)"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(tr("Next match (F3)"));
    m_count->setObjectName(QStringLiteral("findCount"));
    m_note->setObjectName(QStringLiteral("findNote"));
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setToolTip(tr("Close (Esc)"));

    // The output window starts narrow: the pattern keeps room for a word or
    // two and the count stays whole; the note gives way (its text stays in
    // the tooltip).
    m_note->setMinimumWidth(1);
    // The note takes a share of the room whatever it says, so that nothing
    // moves sideways as it changes.
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fitToFont();

    // Only the pattern and the note have a stretch, 2 to 1, so they share the spare width while
    // the buttons, check boxes and count keep to their own size.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->addWidget(m_pattern, 2);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_case);
    layout->addWidget(m_expression);
    layout->addWidget(m_count);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_close);

    // Each edit of the pattern is reported at once, with no delay here, so a listener may be
    // called for every character typed.
    connect(m_pattern, &QLineEdit::textChanged, this, &OutputFindBar::optionsChanged);
    connect(m_case, &QCheckBox::toggled, this, &OutputFindBar::optionsChanged);
    connect(m_expression, &QCheckBox::toggled, this, &OutputFindBar::optionsChanged);
    connect(m_previous, &QToolButton::clicked, this, &OutputFindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &OutputFindBar::findNext);
    connect(m_close, &QToolButton::clicked, this, [this] {
        hide();
        Q_EMIT closed();
    });
    AccessibleNames::nameFindBar(this);
}

void OutputFindBar::fitToFont()
{
    m_pattern->setMinimumWidth(m_pattern->fontMetrics().averageCharWidth() * MinimumPatternChars);
    // The count keeps room for its widest usual text, so that the controls
    // before it stay where they are while a search counts on.
    const QFontMetrics metrics = m_count->fontMetrics();
    // The samples are translated before they are measured, so the width suits the language in use.
    // In English they include "88888 of 88888…" and "888888 matches…", and the widest one sets the
    // minimum. It is no maximum: a longer count can still ask for more room.
    const QStringList samples = {QString(tr("%1 of %2").arg(88888).arg(88888) + u'…'),
                                 QString(tr("%1 matches").arg(888888) + u'…'), tr("No matches"),
                                 tr("Searching…")};
    int width = 0;
    for (const QString &sample : samples)
        width = qMax(width, metrics.horizontalAdvance(sample));
    m_count->setMinimumWidth(width);
}

void OutputFindBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The view's font (and zoom) reaches the bar after it was made.
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

OutputSearch::Options OutputFindBar::options() const
{
    // The values fill the structure by position: text, case, expression. Swapping the two flags
    // would still compile but exchange their meaning.
    return {m_pattern->text(), m_case->isChecked(), m_expression->isChecked()};
}

void OutputFindBar::open()
{
    show();
    m_pattern->setFocus(Qt::ShortcutFocusReason);
    // With the old pattern selected, typing replaces it, while Enter searches for it again.
    m_pattern->selectAll();
}

void OutputFindBar::setCount(const QString &count)
{
    m_count->setText(count);
    m_count->setToolTip(count);
}

void OutputFindBar::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setToolTip(note);
}

QString OutputFindBar::count() const
{
    return m_count->text();
}

QString OutputFindBar::note() const
{
    return m_note->text();
}

bool OutputFindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a handled key from the line edit and from the widgets above it. Shift
    // only picks the direction: Shift+Enter emits findPrevious(), plain Enter or F3 emits
    // findNext().
    if (watched == m_pattern && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F3:
            Q_EMIT(shift ? findPrevious() : findNext());
            return true;
        case Qt::Key_Escape:
            hide();
            Q_EMIT closed();
            return true;
        default:
            break;
        }
    }
    // Other keys go on to the line edit, so ordinary typing and editing still work.
    return QWidget::eventFilter(watched, event);
}

// Receives keys that the focused child ignored. Esc in the pattern box does not get here, as
// eventFilter() has consumed it, so closed() is emitted once per key press.
void OutputFindBar::keyPressEvent(QKeyEvent *event)
{
    // Esc on the check boxes and buttons too.
    if (event->key() == Qt::Key_Escape) {
        hide();
        Q_EMIT closed();
        return;
    }
    QWidget::keyPressEvent(event);
}
