#include "messagesink.h"

namespace {
MessageSink *g_sink = nullptr;
}

namespace Messages {

void setSink(MessageSink *sink)
{
    g_sink = sink;
}

MessageSink *sink()
{
    return g_sink;
}

MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    if (!g_sink)
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    return g_sink->messageBox(text, buttons, icon, title);
}

} // namespace Messages
