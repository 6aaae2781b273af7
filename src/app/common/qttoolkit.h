#pragma once

#include "app/common/toolkit.h"

// The toolkit over real Qt dialogs, parented to the active window.
class QtToolkit : public Toolkit
{
public:
    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title) override;
    FileDialogAnswer fileDialog(FileDialogKind kind, const FileDialogSettings &settings) override;
    void aboutBox(const QString &title, const QIcon &picture, const QString &notice,
                  const QStringList &lines) override;
};

// "Kestrune Files|*.kst" as Qt writes it: "Kestrune Files (*.kst)".
QString qtFilterFromBarFilter(const QString &barFilter);
