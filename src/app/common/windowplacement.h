#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// Keeps a top-level window's size, place and maximised state in the user's
// settings, under a group of its own: the window gets them back when the
// placement is made (before it is first shown), and they are written
// whenever the window is hidden or closed. A place on a screen that is no
// longer there is moved onto one that is.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Restores the window's remembered placement at once; owned by window.
    WindowPlacement(QWidget *window, const QString &group);

    // Writes the window's placement now.
    void save() const;

    // rect, or, when too little of its top edge (where the title bar is)
    // lies on any of the screens' available areas, rect moved onto the
    // first of them (made smaller if it does not fit with room for a frame)
    // and centred there.
    static QRect ontoVisibleScreen(const QRect &rect, const QList<QRect> &available);
    // The available areas of the screens now attached, the primary first.
    static QList<QRect> availableScreenAreas();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();

    QWidget *m_window;
    QString m_group;
};
