/*
 * Passes message boxes from the core to a sink kept as a plain global pointer; the sink is not
 * owned here, so it must outlive its use or be replaced with null first.
 */
#include "core/model/messagesink.h"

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
    if (!g_sink) {
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::YesNoCancel:
            break;
        }
        return MsgAnswer::Cancel;
    }
    return g_sink->messageBox(text, buttons, icon, title);
}

} // namespace Messages
