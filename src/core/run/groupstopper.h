#pragma once

#include <QObject>

#include <sys/types.h>

// Ends a whole process group: SIGTERM at once, then SIGKILL after a grace
// time if any member is still there. It deletes itself after the second
// stage, so a caller may start it and forget it.
class GroupStopper : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultGraceMs = 2000;

    // Sends SIGTERM to `group` now. With no parent given, the stopper lives
    // under the application object, so that the SIGKILL still follows when
    // the one who asked has gone.
    explicit GroupStopper(pid_t group, int graceMs = DefaultGraceMs, QObject *parent = nullptr);

Q_SIGNALS:
    // After the grace time, whether or not a SIGKILL was needed.
    void graceEnded(pid_t group);

private:
    void killRemaining();

    pid_t m_group;
};
