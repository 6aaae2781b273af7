/*
 * Replaces the global toolkit while it lives, so that modal calls return at once instead of
 * waiting for a user. Each call is recorded first; messages and file dialogs then take the oldest
 * answer from their own queue. The previous toolkit comes back on destruction, so nested instances
 * must go in reverse order of creation.
 */
#include "scriptedtoolkit.h"

ScriptedToolkit::ScriptedToolkit()
    : m_previous(Toolkit::instance())
{
    Toolkit::setInstance(this);
}

ScriptedToolkit::~ScriptedToolkit()
{
    Toolkit::setInstance(m_previous);
}

MsgAnswer ScriptedToolkit::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                      const QString &title)
{
    Call call{Kind::Message, text, buttons, icon, title, {}, {}, {}, false};
    m_calls.append(call);
    if (!m_messageAnswers.isEmpty())
        return m_messageAnswers.takeFirst();
    // An OK box needs no prepared answer; a question does.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    // The code under test goes on with Cancel, and the count lets the test notice afterwards.
    ++m_unexpected;
    return MsgAnswer::Cancel;
}

FileDialogAnswer ScriptedToolkit::fileDialog(FileDialogKind kind,
                                             const FileDialogSettings &settings)
{
    // clang-format off
    Call call{Kind::FileDialog, {}, MsgButtons::Ok, MsgIcon::None, settings.title, kind, settings,
              {}, false};
    // clang-format on
    m_calls.append(call);
    if (!m_dialogAnswers.isEmpty())
        return m_dialogAnswers.takeFirst();
    ++m_unexpected;
    return {};
}

// Needs no answer and never counts as unexpected; of the picture, only whether there was one is
// kept.
void ScriptedToolkit::aboutBox(const QString &title, const QIcon &picture, const QString &notice,
                               const QStringList &lines)
{
    // clang-format off
    Call call{Kind::About, notice, MsgButtons::Ok, MsgIcon::None, title, {}, {}, lines,
              !picture.isNull()};
    // clang-format on
    m_calls.append(call);
}

QList<ScriptedToolkit::Call> ScriptedToolkit::messages() const
{
    QList<Call> out;
    for (const Call &c : m_calls) {
        if (c.kind == Kind::Message)
            out.append(c);
    }
    return out;
}

void ScriptedToolkit::reset()
{
    // Unused answers go too, or they would answer later calls. The toolkit stays installed.
    m_calls.clear();
    m_messageAnswers.clear();
    m_dialogAnswers.clear();
    m_unexpected = 0;
}
