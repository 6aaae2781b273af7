#pragma once

#include <QObject>

#include <sys/types.h>

class QTimer;

// Ends a whole process group: SIGTERM (and SIGCONT, so that a stopped member
// can act on it) at once, then SIGKILL after a grace time to whatever is
// left. It watches the group from the event loop, never blocking it, and says
// when nothing of the group runs any more. It deletes itself once both the
// grace time is over and the group is gone, so a caller may start it and
// forget it.
class GroupStopper : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultGraceMs = 2000;
    // How long a SIGKILL is given to take effect before the group is
    // reported gone anyway (a member stuck in the kernel).
    static constexpr int KillEffectMs = 1000;

    // The grace time of stoppers made without one; tests shorten it.
    static int defaultGraceMs();
    static void setDefaultGraceMs(int graceMs);

    // Sends SIGTERM to `group` now. With no parent given, the stopper lives
    // under the application object, so that the SIGKILL still follows when
    // the one who asked has gone. A negative grace time means the default.
    explicit GroupStopper(pid_t group, int graceMs = -1, QObject *parent = nullptr);

    bool isGroupGone() const { return m_gone; }

Q_SIGNALS:
    // After the grace time, whether or not a SIGKILL was needed.
    void graceEnded(pid_t group);
    // No member of the group is running any more (zombies count as gone).
    void groupGone(pid_t group);

private:
    void check();
    void killRemaining();
    void deleteWhenDone();

    pid_t m_group;
    QTimer *m_watch;
    int m_watchedMs = 0;
    bool m_graceOver = false;
    bool m_gone = false;
};
