#include "app/output/frmexec.h"

#include "app/common/accessiblenames.h"
#include "app/common/appicon.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"

#include <QCloseEvent>
#include <QTimer>

frmExec::frmExec(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , tmrTick(new QTimer(this))
    , txtOutput(new OutputView(this))
    , lstProblems(new ProblemsView(this))
{
    setObjectName(QStringLiteral("frmExec"));
    setWindowIcon(kestruneIcon());
    tmrTick->setObjectName(QStringLiteral("tmrTick"));
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    txtOutput->setGeometry(0, 0, 513, 339);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->hide();
    resize(517, 342);
    AccessibleNames::nameOutputWindow(this);
}

void frmExec::unload()
{
    m_unload.unload(*this);
}

void frmExec::bringToFront()
{
    ++m_broughtToFront;
    raise();
    activateWindow();
}

void frmExec::setProblemsShown(bool shown)
{
    if (lstProblems->isVisibleTo(this) == shown)
        return;
    lstProblems->setVisible(shown);
    Q_EMIT resized();
}

int frmExec::problemsHeight() const
{
    // A third of the window, within what keeps both parts usable.
    return lstProblems->isVisibleTo(this) ? qBound(90, height() / 3, 280) : 0;
}

void frmExec::closeEvent(QCloseEvent *event)
{
    m_unload.closeEvent(event,
                        [this](bool &cancel, int mode) { Q_EMIT queryUnload(cancel, mode); });
}

void frmExec::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void frmExec::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Q_EMIT resized();
}
