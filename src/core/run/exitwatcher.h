#pragma once

#include <QObject>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// Reaps one child process without a SIGCHLD handler. A pidfd becomes readable
// when the child has exited; where pidfds are not available the watcher polls
// with a growing interval instead. Emits exited() once, after the child has
// been reaped, so that no zombie remains.
class ExitWatcher : public QObject
{
    Q_OBJECT

public:
    // Starts watching `pid`, which must be an unreaped child of this process.
    // A child that has already ended is reaped here: check isReaped() after
    // construction, since exited() is only emitted for a later exit.
    // Polling is what the watcher falls back to when no pidfd can be had
    // (an old kernel, no descriptor left); it can also be asked for.
    enum class Method { Pidfd, Polling };

    explicit ExitWatcher(pid_t pid, QObject *parent = nullptr, Method method = Method::Pidfd);
    ~ExitWatcher() override;

    pid_t pid() const { return m_pid; }
    bool isReaped() const { return m_reaped; }
    // The waitpid() status once reaped.
    int waitStatus() const { return m_status; }

    // Reaps the child if it has ended; true when it is reaped (now or before).
    bool tryReap();

    // Lets the watcher outlive its owner: it moves to the application object
    // and deletes itself once the child is reaped (at once when it already
    // is). The caller must not use the pointer afterwards.
    void detach();

Q_SIGNALS:
    void exited(int waitStatus);

private:
    void check();
    void startPolling();

    pid_t m_pid;
    int m_pidfd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_poll = nullptr;
    int m_status = 0;
    bool m_reaped = false;
};
