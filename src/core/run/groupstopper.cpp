#include "core/run/groupstopper.h"

#include "core/run/groupprobe.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace {

// The group is looked at often at first (most steps end at once on SIGTERM)
// and then less often.
constexpr int FirstCheckMs = 1;
constexpr int LongestCheckMs = 25;

int g_defaultGraceMs = GroupStopper::DefaultGraceMs;

} // namespace

int GroupStopper::defaultGraceMs()
{
    return g_defaultGraceMs;
}

void GroupStopper::setDefaultGraceMs(int graceMs)
{
    g_defaultGraceMs = graceMs < 0 ? DefaultGraceMs : graceMs;
}

GroupStopper::GroupStopper(pid_t group, int graceMs, QObject *parent)
    : QObject(parent ? parent : QCoreApplication::instance())
    , m_group(group)
    , m_watch(new QTimer(this))
{
    ::kill(-m_group, SIGTERM);
    ::kill(-m_group, SIGCONT);
    QTimer::singleShot(graceMs < 0 ? g_defaultGraceMs : graceMs, this,
                       &GroupStopper::killRemaining);
    m_watch->setSingleShot(true);
    connect(m_watch, &QTimer::timeout, this, &GroupStopper::check);
    m_watch->start(FirstCheckMs);
}

void GroupStopper::check()
{
    if (m_gone)
        return;
    if (!GroupProbe::hasLiveMember(m_group) || m_watchedMs >= KillEffectMs) {
        m_gone = true;
        Q_EMIT groupGone(m_group);
        deleteWhenDone();
        return;
    }
    const int next = qBound(FirstCheckMs, m_watch->interval() * 2, LongestCheckMs);
    if (m_graceOver)
        m_watchedMs += next;
    m_watch->start(next);
}

void GroupStopper::killRemaining()
{
    // kill(-group, 0) succeeds while any member (an unreaped leader too)
    // exists; the id cannot be taken by another group before that.
    if (!m_gone && ::kill(-m_group, 0) == 0)
        ::kill(-m_group, SIGKILL);
    m_graceOver = true;
    Q_EMIT graceEnded(m_group);
    if (!m_gone)
        check();
    deleteWhenDone();
}

void GroupStopper::deleteWhenDone()
{
    if (m_gone && m_graceOver)
        deleteLater();
}
