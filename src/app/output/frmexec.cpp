/*
 * Builds the output window: the output above, the problems list below it in a splitter, and a
 * terminal input line that starts hidden. The list is visible when two flags agree, one saying
 * that there are problems and one holding the user's choice; their setters meet in
 * updateProblemsList(). That choice and the dragged height are kept in the user settings. Changes
 * of size, window state or list visibility are all announced through resized.
 */
#include "app/output/frmexec.h"

#include "app/common/appicon.h"
#include "app/common/usersettings.h"
#include "app/common/windowplacement.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"
#include "app/output/terminalinputline.h"

#include <QAction>
#include <QCloseEvent>
#include <QSplitter>
#include <QTimer>

namespace {
const QString PlacementGroup = QStringLiteral("OutputWindow");
const QString ProblemsHeightKey = QStringLiteral("OutputWindow/ProblemsHeight");
const QString ProblemsHiddenKey = QStringLiteral("OutputWindow/ProblemsHidden");
// What keeps both parts usable: a few lines of output, the counts and a
// few rows of problems.
constexpr int MinimumOutputHeight = 32;
constexpr int MinimumProblemsHeight = 60;
} // namespace

frmExec::frmExec(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , tmrTick(new QTimer(this))
    , splPanes(new QSplitter(Qt::Vertical, this))
    , txtOutput(new OutputView(splPanes))
    , lstProblems(new ProblemsView(splPanes))
    , txtInput(new TerminalInputLine(this))
    , mnuStepsOnTerminal(new QAction(tr("Run steps on a &terminal"), this))
    , mnuProblemsList(new QAction(tr("&Problems list"), this))
{
    setObjectName(QStringLiteral("frmExec"));
    setWindowIcon(kestruneIcon());
    tmrTick->setObjectName(QStringLiteral("tmrTick"));
    txtInput->hide();
    mnuStepsOnTerminal->setObjectName(QStringLiteral("mnuStepsOnTerminal"));
    mnuStepsOnTerminal->setCheckable(true);
    splPanes->setObjectName(QStringLiteral("splPanes"));
    // Stops a drag from folding a part away completely, so the minimum heights set below hold.
    splPanes->setChildrenCollapsible(false);
    splPanes->setGeometry(0, 0, 513, 339);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    txtOutput->setMinimumHeight(MinimumOutputHeight);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setMinimumHeight(MinimumProblemsHeight);
    lstProblems->hide();
    // Extra height goes to the output when the window grows, while the list keeps its own.
    splPanes->setStretchFactor(0, 1);
    splPanes->setStretchFactor(1, 0);
    // QSplitter sends splitterMoved for a drag but not for setSizes, so showing the list does not
    // overwrite the height the user chose.
    connect(splPanes, &QSplitter::splitterMoved, this, &frmExec::rememberProblemsHeight);
    connect(txtOutput, &OutputView::zoomChanged, lstProblems, &ProblemsView::setZoomSteps);
    // The signal reports later changes only, so the zoom already in force is copied once.
    lstProblems->setZoomSteps(txtOutput->zoomSteps());

    m_problemsHiddenByUser = UserSettings::open()->value(ProblemsHiddenKey, false).toBool();
    mnuProblemsList->setObjectName(QStringLiteral("mnuProblemsList"));
    mnuProblemsList->setCheckable(true);
    mnuProblemsList->setChecked(!m_problemsHiddenByUser);
    mnuProblemsList->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    mnuProblemsList->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuProblemsList);
    // Uses triggered, not toggled: the setChecked call in setProblemsHiddenByUser does not raise
    // it, so the setter is not entered again.
    connect(mnuProblemsList, &QAction::triggered, this,
            [this](bool checked) { setProblemsHiddenByUser(!checked); });

    resize(517, 342);
    new WindowPlacement(this, PlacementGroup); // owned by the window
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
    // Comes with each growth of the diagnostics, so a repeated value ends here.
    if (m_problemsAvailable == shown)
        return;
    m_problemsAvailable = shown;
    updateProblemsList();
}

void frmExec::setProblemsHiddenByUser(bool hidden)
{
    // Set before the early return, so the check mark is right even when the flag already has this
    // value.
    mnuProblemsList->setChecked(!hidden);
    if (m_problemsHiddenByUser == hidden)
        return;
    m_problemsHiddenByUser = hidden;
    UserSettings::open()->setValue(ProblemsHiddenKey, hidden);
    updateProblemsList();
}

void frmExec::updateProblemsList()
{
    const bool shown = m_problemsAvailable && !m_problemsHiddenByUser;
    // isVisibleTo ignores whether the window itself is on screen, so the comparison also works
    // while the window is hidden.
    if (lstProblems->isVisibleTo(this) == shown)
        return;
    if (shown) {
        const int total = splPanes->height();
        // A remembered 500 in a splitter 339 high becomes 307, which leaves 32 for the output. The
        // inner qMax keeps the upper bound from falling below the lower one, as qBound requires,
        // when the window is very small.
        const int height = qBound(MinimumProblemsHeight, rememberedProblemsHeight(),
                                  qMax(MinimumProblemsHeight, total - MinimumOutputHeight));
        lstProblems->show();
        splPanes->setSizes({qMax(MinimumOutputHeight, total - height), height});
    } else {
        lstProblems->hide();
    }
    // The window kept its size, but the output gained or lost room, which listeners have to learn
    // as well.
    Q_EMIT resized();
}

int frmExec::problemsHeight() const
{
    // A hidden widget still reports its last height, so 0 is returned explicitly.
    return lstProblems->isVisibleTo(this) ? lstProblems->height() : 0;
}

void frmExec::rememberProblemsHeight()
{
    if (lstProblems->isVisibleTo(this))
        UserSettings::open()->setValue(ProblemsHeightKey, splPanes->sizes().value(1));
}

int frmExec::rememberedProblemsHeight() const
{
    // Until the user drags the border: a third of the window, within what
    // keeps both parts usable.
    const int standard = qBound(90, height() / 3, 280);
    // A window 342 high gives 114 as the standard, one of 200 gives 90 and one of 1200 gives 280.
    // A stored height is returned as it is; updateProblemsList() fits it to the present window.
    return UserSettings::open()->value(ProblemsHeightKey, standard).toInt();
}

void frmExec::closeEvent(QCloseEvent *event)
{
    // m_unload handles the close and gets a callback through which it can raise queryUnload on
    // this window.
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
