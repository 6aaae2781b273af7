#include "app/output/terminalinputline.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TerminalInputLine::TerminalInputLine(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QLineEdit(this))
    , m_interrupt(new QToolButton(this))
    , m_endOfFile(new QToolButton(this))
{
    setObjectName(QStringLiteral("terminalInput"));
    auto *label = new QLabel(tr("&Input:"), this);
    label->setBuddy(m_editor);
    m_editor->setObjectName(QStringLiteral("txtTerminalInput"));
    m_editor->setAccessibleName(tr("Input to the running step"));
    m_editor->setPlaceholderText(tr("Type a line for the step, then Enter"));
    m_editor->installEventFilter(this);
    m_interrupt->setObjectName(QStringLiteral("cmdTerminalInterrupt"));
    m_interrupt->setText(tr("Ctrl+C"));
    m_interrupt->setToolTip(tr("Interrupt the step (Ctrl+C)"));
    m_interrupt->setAccessibleName(tr("Interrupt the step"));
    m_endOfFile->setObjectName(QStringLiteral("cmdTerminalEndOfFile"));
    m_endOfFile->setText(tr("Ctrl+D"));
    m_endOfFile->setToolTip(tr("End the step's input (Ctrl+D)"));
    m_endOfFile->setAccessibleName(tr("End the step's input"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_interrupt);
    layout->addWidget(m_endOfFile);
    setFocusProxy(m_editor);

    connect(m_editor, &QLineEdit::returnPressed, this, &TerminalInputLine::sendLine);
    connect(m_interrupt, &QToolButton::clicked, this, &TerminalInputLine::interruptRequested);
    connect(m_endOfFile, &QToolButton::clicked, this, &TerminalInputLine::endOfFileRequested);
}

void TerminalInputLine::setMasked(bool masked)
{
    m_editor->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool TerminalInputLine::isMasked() const
{
    return m_editor->echoMode() == QLineEdit::Password;
}

void TerminalInputLine::clearText()
{
    // Clearing an empty line still repaints it; a run clears it at every step.
    if (!m_editor->text().isEmpty())
        m_editor->clear();
}

void TerminalInputLine::sendLine()
{
    // A terminal's Enter key sends a carriage return; the terminal's modes
    // turn it into a line end where the step wants one.
    QByteArray keys = m_editor->text().toUtf8();
    keys.append('\r');
    m_editor->clear();
    Q_EMIT lineEntered(keys);
}

// Ctrl+C and Ctrl+D in the line go to the step, as in a terminal, instead of
// copying or deleting text.
bool TerminalInputLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_C) {
            Q_EMIT interruptRequested();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_D) {
            Q_EMIT endOfFileRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
