/*
 * Keeps a run's first stop request, announcing it once until reset() clears it.
 */
#include "cli/runinterruption.h"

void RunInterruption::request(const QString &reason)
{
    if (m_requested)
        return;
    m_requested = true;
    m_reason = reason;
    Q_EMIT requested(reason);
}

void RunInterruption::reset()
{
    m_requested = false;
    m_reason.clear();
}
