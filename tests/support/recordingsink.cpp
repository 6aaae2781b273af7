/*
 * Makes itself the global message sink and puts the previous one back at the end, so nested sinks
 * must go in reverse order of creation.
 */
#include "recordingsink.h"

RecordingSink::RecordingSink()
    : m_previous(Messages::sink())
{
    Messages::setSink(this);
}

RecordingSink::~RecordingSink()
{
    Messages::setSink(m_previous);
}

MsgAnswer RecordingSink::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                    const QString &title)
{
    m_calls.append({text, buttons, icon, title});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // Any question without a queued answer gets Cancel, whichever buttons it offers.
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}
