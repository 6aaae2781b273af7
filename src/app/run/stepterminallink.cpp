/*
 * Connects the terminal of the running step with the output view and the input line below it. The
 * view's size in characters goes to the engine, and typed keys, interrupt and end of file go to
 * the step's terminal. The engine's signals show, clear and hide the input line, while a timer
 * keeps its masking in step with the terminal's echo.
 */
#include "app/run/stepterminallink.h"

#include "app/output/outputview.h"
#include "app/output/terminalinputline.h"
#include "core/run/pseudoterminal.h"
#include "core/run/runengine.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTimer>

namespace {
// A password prompt is usually written right after the echo is switched
// off; a tenth of a second is sooner than anyone types.
constexpr int EchoPollMs = 100;
} // namespace

StepTerminalLink::StepTerminalLink(RunEngine &engine, OutputView *view, TerminalInputLine *input,
                                   QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_view(view)
    , m_input(input)
    , m_echoPoll(new QTimer(this))
    , m_hideLater(new QTimer(this))
{
    m_echoPoll->setInterval(EchoPollMs);
    connect(m_echoPoll, &QTimer::timeout, this, &StepTerminalLink::followEcho);
    m_hideLater->setSingleShot(true);
    // Zero means the next pass of the event loop: a step that starts before then cancels the
    // hiding, and the line does not flicker between steps.
    m_hideLater->setInterval(0);
    connect(m_hideLater, &QTimer::timeout, this, &StepTerminalLink::hideUnlessStepRuns);
    connect(&m_engine, &RunEngine::processStarted, this, &StepTerminalLink::onProcessStarted);
    connect(&m_engine, &RunEngine::stepEnded, this, &StepTerminalLink::onStepEnded);
    connect(&m_engine, &RunEngine::finished, this, &StepTerminalLink::onStepOver);
    // Sent again at the start of a run, since a change of font alters the character count without
    // a resize event.
    connect(&m_engine, &RunEngine::started, this, &StepTerminalLink::followViewSize);
    if (m_view) {
        m_viewport = m_view->viewport();
        m_viewport->installEventFilter(this);
    }
    if (m_input) {
        m_input->hide();
        connect(m_input, &TerminalInputLine::lineEntered, this, [this](const QByteArray &keys) {
            // The terminal is asked for at every use, never kept, because it is null when no step
            // has one.
            if (PseudoTerminal *terminal = m_engine.stepTerminal())
                terminal->type(keys);
        });
        connect(m_input, &TerminalInputLine::interruptRequested, this, [this] {
            if (PseudoTerminal *terminal = m_engine.stepTerminal())
                terminal->interrupt();
        });
        connect(m_input, &TerminalInputLine::endOfFileRequested, this, [this] {
            if (PseudoTerminal *terminal = m_engine.stepTerminal())
                terminal->endOfFile();
        });
    }
    // Gives the engine a size before the first resize event arrives.
    followViewSize();
}

QSize StepTerminalLink::visibleCharacters(const OutputView *view)
{
    const QFontMetrics metrics(view->font());
    // At least 1, as it is a divisor below.
    const int advance = qMax(1, metrics.horizontalAdvance(QLatin1Char('M')));
    const int lineHeight = qMax(1, metrics.lineSpacing());
    const QSize area = view->viewport()->size();
    // With 8 by 16 pixel characters, an 800 by 600 viewport gives 100 columns and 37 lines; a
    // partly visible line is not counted. A viewport too small for one character still gives 1 by
    // 1.
    return {qMax(1, area.width() / advance), qMax(1, area.height() / lineHeight)};
}

bool StepTerminalLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_viewport.data())
        followViewSize();
    // The event is only observed, so the view still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void StepTerminalLink::followViewSize()
{
    if (!m_view)
        return;
    const QSize size = visibleCharacters(m_view);
    m_engine.setTerminalSize(size.width(), size.height());
}

void StepTerminalLink::onProcessStarted()
{
    // A step without a terminal does not cancel a pending hide, so the line left by the step
    // before it still goes.
    if (!m_input || !m_engine.stepTerminal())
        return;
    m_hideLater->stop();
    m_input->clearText();
    // Set at once, so that a step which starts with the echo off is masked before the first poll.
    m_input->setMasked(!m_engine.stepTerminal()->echoes());
    m_echoPoll->start();
    // Still visible from the previous step: the layout has not changed, so no signal is sent.
    if (!m_input->isHidden())
        return;
    m_input->show();
    Q_EMIT inputShownChanged();
}

// Nothing typed for one step can reach the next one. The line itself goes
// only if no next step takes it over.
void StepTerminalLink::onStepEnded()
{
    m_echoPoll->stop();
    if (!m_input)
        return;
    m_input->clearText();
    m_input->setMasked(false);
    // Deferred because the engine may start the next step right after this one.
    if (!m_input->isHidden())
        m_hideLater->start();
}

void StepTerminalLink::hideUnlessStepRuns()
{
    // A terminal here means that a next step has taken the line over.
    if (!m_engine.stepTerminal())
        onStepOver();
}

void StepTerminalLink::onStepOver()
{
    m_echoPoll->stop();
    // The run's end hides the line at once, so a hide still pending has nothing left to do.
    m_hideLater->stop();
    if (!m_input)
        return;
    m_input->clearText();
    m_input->setMasked(false);
    // finished also arrives after runs that never showed the line; inputShownChanged is kept for
    // real changes.
    if (m_input->isHidden())
        return;
    m_input->hide();
    Q_EMIT inputShownChanged();
}

void StepTerminalLink::followEcho()
{
    PseudoTerminal *terminal = m_engine.stepTerminal();
    // Ends the polling when the terminal has gone, and hides the line with it.
    if (!terminal || !m_input) {
        onStepOver();
        return;
    }
    m_input->setMasked(!terminal->echoes());
}
