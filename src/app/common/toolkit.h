#pragma once

#include "core/model/messagesink.h"

#include <QIcon>
#include <QString>
#include <QStringList>

// Settings that the file dialog applies to its next use.
struct FileDialogSettings
{
    QString title;
    QString defaultExtension; // ".kst"
    QString filter;           // description and pattern joined by a bar
    QString initialFolder;    // empty: where the toolkit places it
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool overwritePrompt = false;
    bool hideReadOnly = false;
};

enum class FileDialogKind { Open, Save };

struct FileDialogAnswer
{
    bool cancelled = true;
    QString fileName; // full path when not cancelled
};

// The modal services of the window toolkit. The Qt implementation shows real
// dialogs; tests install a scripted stand-in that records every call.
class Toolkit : public MessageSink
{
public:
    virtual FileDialogAnswer fileDialog(FileDialogKind kind,
                                        const FileDialogSettings &settings) = 0;
    virtual void aboutBox(const QString &title, const QIcon &picture, const QString &notice,
                          const QStringList &lines) = 0;

    // The toolkit in use; installing one also routes core messages to it.
    static Toolkit *instance();
    static void setInstance(Toolkit *toolkit);
};
