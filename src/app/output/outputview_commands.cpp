// OutputView: the pane commands of the context menu and their keys.

#include "app/output/outputview.h"

#include "app/common/filedialog.h"
#include "app/common/usersettings.h"
#include "app/output/outputfindbar.h"
#include "app/shell/modmain.h"
#include "core/model/messagesink.h"
#include "core/project/fileaccess.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace {

// Builds the pane's context menu and maps key presses to the same commands, so that both ways in
// act alike. isCommandKey tells whether a press belongs to a command without running it, and
// handleCommandKey runs it; both rest on the small key tests below. Saving writes the text that
// the buffer shows. The zoom is a number of points added to m_standardFont: a change is limited,
// put into the user settings and then applied, and rememberedZoom reads it back within the same
// limits.
const QString ZoomKey = QStringLiteral("OutputWindow/Zoom");
constexpr int MinZoomSteps = -6;
constexpr int MaxZoomSteps = 24;

bool isZoomIn(const QKeyEvent *event)
{
    // Ctrl with "+" or "=" (the same key without Shift on most layouts).
    return event->matches(QKeySequence::ZoomIn) ||
           ((event->modifiers() & Qt::ControlModifier) &&
            (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal));
}

// Ctrl with minus is tested besides the standard sequence, so the key shown in the menu works even
// where the platform binds ZoomOut to something else.
bool isZoomOut(const QKeyEvent *event)
{
    return event->matches(QKeySequence::ZoomOut) ||
           ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_Minus);
}

// Not every platform has a standard key for SaveAs, so the Ctrl+Shift+S shown in the menu is
// tested as well.
bool isSaveAs(const QKeyEvent *event)
{
    return event->matches(QKeySequence::SaveAs) ||
           QKeySequence(event->keyCombination()) == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

// Other modifiers held with Ctrl do not matter, so Ctrl+0 on the keypad, which adds
// KeypadModifier, counts too.
bool isZoomReset(const QKeyEvent *event)
{
    return (event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_0;
}

} // namespace

// The caller owns the menu and must keep it until it has closed. The enabled and checked states
// are taken once, here, so each showing needs a new menu.
std::unique_ptr<QMenu> OutputView::createContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QAction *copyAction = menu->addAction(tr("&Copy"), this, &OutputView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction *selectAllAction = menu->addAction(tr("Select &All"), this, &OutputView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(!m_buffer.isEmpty());
    QAction *findAction = menu->addAction(tr("&Find…"), this, &OutputView::openFind);
    findAction->setShortcut(QKeySequence::Find);
    menu->addSeparator();
    QAction *saveAction = menu->addAction(tr("Save output as…"), this, &OutputView::saveOutputAs);
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    menu->addAction(tr("C&lear"), this, &OutputView::clear)->setEnabled(!m_buffer.isEmpty());
    menu->addSeparator();
    QAction *followAction = menu->addAction(tr("Follow the end"));
    followAction->setCheckable(true);
    // Set before the connect below, so that showing the present state does not itself run
    // setFollowsEnd and scroll the view.
    followAction->setChecked(followsEnd());
    followAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(followAction, &QAction::toggled, this, &OutputView::setFollowsEnd);
    menu->addAction(tr("Zoom &in"), this, &OutputView::zoomIn)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    menu->addAction(tr("Zoom &out"), this, &OutputView::zoomOut)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    menu->addAction(tr("&Reset zoom"), this, &OutputView::resetZoom)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Emitted last, so that a receiver finds the whole menu and can still add to it. The
    // unique_ptr goes on owning it, so a receiver must not delete it.
    Q_EMIT contextMenuAboutToShow(menu.get());
    return menu;
}

// event() uses this to claim keys. A key added here also needs a branch in handleCommandKey, or it
// is taken from the window's shortcuts without running a command.
bool OutputView::isCommandKey(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Find) || event->matches(QKeySequence::FindNext) ||
           event->matches(QKeySequence::FindPrevious) || isSaveAs(event) || isZoomIn(event) ||
           isZoomOut(event) || isZoomReset(event);
}

// Returns false for a key it has no use for, so that keyPressEvent can try the motion keys next.
// Escape counts only while the find bar is visible.
bool OutputView::handleCommandKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find))
        openFind();
    else if (event->matches(QKeySequence::FindNext))
        findNext();
    else if (event->matches(QKeySequence::FindPrevious))
        findPrevious();
    else if (isSaveAs(event))
        saveOutputAs();
    else if (isZoomIn(event))
        zoomIn();
    else if (isZoomOut(event))
        zoomOut();
    else if (isZoomReset(event))
        resetZoom();
    else if (event->key() == Qt::Key_Escape && m_findBar->isVisible())
        closeFind();
    else
        return false;
    return true;
}

void OutputView::saveOutputAs()
{
    FileDialog dialog;
    FileDialogSettings &settings = dialog.settings();
    settings.title = tr("Save output as");
    settings.defaultExtension = QStringLiteral(".txt");
    settings.filter = tr("Text files (*.txt)|*.txt|All files (*)|*");
    settings.pathMustExist = true;
    settings.overwritePrompt = true;
    settings.hideReadOnly = true;
    dialog.ShowSave();
    if (dialog.Cancelled())
        return;
    QString error;
    if (!saveOutput(dialog.FileName(), &error)) {
        Messages::show(tr("The output could not be saved to %1:\n%2")
                           .arg(QDir::toNativeSeparators(dialog.FileName()), error),
                       MsgButtons::Ok, MsgIcon::Critical, modMain::ApplicationTitle());
    }
}

bool OutputView::saveOutput(const QString &path, QString *error) const
{
    // A CRLF shows as one line end and is written as one, as Copy gives it.
    QByteArray shown = m_buffer.shownUtf8();
    // Looking for a CR first spares the replacing when there is none. A CR without an LF after it
    // stays in the saved text.
    if (shown.contains('\r'))
        shown.replace("\r\n", "\n");
    return FileAccess::writeAll(path, shown, error);
}

void OutputView::setFollowsEnd(bool follow)
{
    setFollow(follow);
    // Turning it on scrolls at once instead of waiting for the next output; turning it off leaves
    // the view where it is.
    if (follow) {
        updateScrollRanges(); // scrolls to the end
        viewport()->update();
    }
}

void OutputView::zoomIn()
{
    m_zoomSteps = qMin(m_zoomSteps + 1, MaxZoomSteps);
    UserSettings::open()->setValue(ZoomKey, m_zoomSteps);
    applyZoom();
}

void OutputView::zoomOut()
{
    m_zoomSteps = qMax(m_zoomSteps - 1, MinZoomSteps);
    UserSettings::open()->setValue(ZoomKey, m_zoomSteps);
    applyZoom();
}

void OutputView::resetZoom()
{
    m_zoomSteps = 0;
    // With the key gone, rememberedZoom falls back to its default of 0.
    UserSettings::open()->remove(ZoomKey);
    applyZoom();
}

int OutputView::rememberedZoom()
{
    // The stored value may be out of range or no number at all: 100 comes back as 24, and text
    // that toInt cannot read as 0.
    return std::clamp(UserSettings::open()->value(ZoomKey, 0).toInt(), MinZoomSteps, MaxZoomSteps);
}

void OutputView::applyZoom()
{
    // Starting from m_standardFont and not from the current font keeps the steps from adding up:
    // with a 9 point standard font, 3 steps give 12 points and a fourth gives 13, not 16.
    QFont zoomed = m_standardFont;
    zoomed.setPointSizeF(m_standardFont.pointSizeF() + m_zoomSteps);
    setFont(zoomed); // the font change event lays the lines out anew
    Q_EMIT zoomChanged(m_zoomSteps);
}
