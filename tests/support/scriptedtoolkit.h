#pragma once

#include "app/common/toolkit.h"

#include <QList>

// The toolkit's stand-in for GUI tests: records every modal call and answers
// from prepared queues. A call with no prepared answer gets Cancel (or a
// cancelled dialog) and is counted as unexpected.
class ScriptedToolkit : public Toolkit
{
public:
    enum class Kind { Message, FileDialog, About };
    struct Call
    {
        Kind kind;
        QString text; // message text, or the About box's notice
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        QString title; // as passed: empty means the plain title
        FileDialogKind dialogKind = FileDialogKind::Open;
        FileDialogSettings settings;
        QStringList lines; // About box
        bool hasPicture = false;
    };

    ScriptedToolkit();
    ~ScriptedToolkit() override;

    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title) override;
    FileDialogAnswer fileDialog(FileDialogKind kind, const FileDialogSettings &settings) override;
    void aboutBox(const QString &title, const QIcon &picture, const QString &notice,
                  const QStringList &lines) override;

    void answerMessage(MsgAnswer answer) { m_messageAnswers.append(answer); }
    void answerDialog(const QString &fileName) { m_dialogAnswers.append({false, fileName}); }
    void cancelDialog() { m_dialogAnswers.append({true, QString()}); }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> messages() const;
    int unexpectedCalls() const { return m_unexpected; }
    int pendingAnswers() const { return int(m_messageAnswers.size() + m_dialogAnswers.size()); }
    void reset();

private:
    QList<Call> m_calls;
    QList<MsgAnswer> m_messageAnswers;
    QList<FileDialogAnswer> m_dialogAnswers;
    int m_unexpected = 0;
    Toolkit *m_previous = nullptr;
};
