#pragma once

#include <QString>

// What the core needs from a message box. The app layer installs the real
// toolkit; tests install a scripted stand-in. With no sink installed a message
// is dropped and the default answer is returned, so headless code never blocks.
// YesNo asks a question whose safe answer, the default and Esc, is No.
enum class MsgButtons { Ok, YesNoCancel, YesNo };
enum class MsgIcon { None, Critical, Exclamation };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // An empty title means the program's plain title ("Kestrune").
    virtual MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                 const QString &title) = 0;
};

namespace Messages {
void setSink(MessageSink *sink);
MessageSink *sink();
// Shows a message through the installed sink; returns Ok (Cancel for
// Yes/No/Cancel, No for Yes/No) when no sink is installed.
MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title = {});
} // namespace Messages
