#pragma once

#include "core/model/messagesink.h"

#include <QList>
#include <QString>

// A message sink for core tests: records every message and answers from a
// prepared queue (Ok / Cancel when the queue is empty).
class RecordingSink : public MessageSink
{
public:
    struct Call
    {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
    };

    RecordingSink();
    ~RecordingSink() override;

    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title) override;

    void queueAnswer(MsgAnswer answer) { m_answers.append(answer); }
    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<Call> m_calls;
    QList<MsgAnswer> m_answers;
    MessageSink *m_previous = nullptr;
};
