#include "groupstopper.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

GroupStopper::GroupStopper(pid_t group, int graceMs, QObject *parent)
    : QObject(parent ? parent : QCoreApplication::instance())
    , m_group(group)
{
    ::kill(-m_group, SIGTERM);
    QTimer::singleShot(graceMs, this, &GroupStopper::killRemaining);
}

void GroupStopper::killRemaining()
{
    // kill(-group, 0) succeeds while any member (an unreaped leader too)
    // exists; the id cannot be taken by another group before that.
    if (::kill(-m_group, 0) == 0)
        ::kill(-m_group, SIGKILL);
    Q_EMIT graceEnded(m_group);
    deleteLater();
}
