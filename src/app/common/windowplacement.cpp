/*
 * Remembers a window's place and maximised state in the user's settings under a group name. The
 * constructor restores them and then watches the window, and hiding or closing it saves them
 * again. A saved rectangle goes through ontoVisibleScreen(), since the screens may have changed
 * between two runs.
 */
#include "app/common/windowplacement.h"

#include "app/common/usersettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QString GeometryKey = QStringLiteral("/Geometry");
const QString MaximizedKey = QStringLiteral("/Maximized");
// How much of the top edge must lie on a screen for the user to reach the
// title bar and drag the window.
constexpr int GraspWidth = 64;
constexpr int GraspHeight = 16;
// Room around a moved window for its frame and title bar.
constexpr int FrameAllowance = 32;
} // namespace

WindowPlacement::WindowPlacement(QWidget *window, const QString &group)
    : QObject(window)
    , m_window(window)
    , m_group(group)
{
    restore();
    window->installEventFilter(this);
}

void WindowPlacement::restore()
{
    const std::unique_ptr<QSettings> settings = UserSettings::open();
    const QRect saved = settings->value(m_group + GeometryKey).toRect();
    // Without a usable saved rectangle the window keeps the geometry it already has.
    if (saved.isValid() && !saved.isEmpty())
        m_window->setGeometry(ontoVisibleScreen(saved, availableScreenAreas()));
    // The maximised state is added after the normal geometry is set, so the window has a size to
    // return to.
    if (settings->value(m_group + MaximizedKey, false).toBool())
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::save() const
{
    const std::unique_ptr<QSettings> settings = UserSettings::open();
    // The size the window gets back when it is no longer maximised.
    const QRect normal = m_window->normalGeometry();
    settings->setValue(m_group + GeometryKey, normal.isValid() ? normal : m_window->geometry());
    settings->setValue(m_group + MaximizedKey, m_window->isMaximized());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window is not saved. Closing may save twice, on the close and on the hide that
    // follows, which only repeats the write.
    if (watched == m_window && (event->type() == QEvent::Hide || event->type() == QEvent::Close) &&
        !m_window->isMinimized())
        save();
    return QObject::eventFilter(watched, event);
}

// Returns the rectangle unchanged if enough of its top edge lies on one screen. On a 1920 pixel
// wide screen, a window 800 wide at x 1800 shows 120 pixels and stays. At x 1900 it shows 20,
// fewer than 64, and is moved.
QRect WindowPlacement::ontoVisibleScreen(const QRect &rect, const QList<QRect> &available)
{
    if (available.isEmpty())
        return rect;
    const QRect topEdge(rect.left(), rect.top(), rect.width(), GraspHeight);
    // A window narrower than the grasp width needs only its own width on the screen.
    const int neededWidth = qMin(GraspWidth, rect.width());
    for (const QRect &area : available) {
        const QRect grasp = topEdge.intersected(area);
        if (grasp.width() >= neededWidth && grasp.height() >= qMin(GraspHeight, rect.height()))
            return rect;
    }
    const QRect &area = available.constFirst();
    // Leaves the allowance on each side but never less than half the area: 1920x1080 gives
    // 1856x1016. A larger window is shrunk to this, a smaller one keeps its size.
    const QSize room =
        (area.size() - QSize(2 * FrameAllowance, 2 * FrameAllowance)).expandedTo(area.size() / 2);
    QRect moved(QPoint(0, 0), rect.size().boundedTo(room));
    moved.moveCenter(area.center());
    return moved;
}

QList<QRect> WindowPlacement::availableScreenAreas()
{
    QList<QRect> areas;
    // The primary screen goes first because ontoVisibleScreen() moves a lost window to the first
    // area.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    }
    return areas;
}
