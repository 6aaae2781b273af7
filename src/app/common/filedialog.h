#pragma once

#include "app/common/toolkit.h"

// The utility component's file dialog: keeps its settings between uses and
// shows itself through the toolkit.
class FileDialog
{
public:
    FileDialogSettings &settings() { return m_settings; }
    const FileDialogSettings &settings() const { return m_settings; }

    // Modal; returns when the user closed the dialog.
    void ShowOpen();
    void ShowSave();
    bool Cancelled() const { return m_cancelled; }
    QString FileName() const { return m_fileName; }

private:
    void show(FileDialogKind kind);

    FileDialogSettings m_settings;
    QString m_fileName;
    bool m_cancelled = true;
};
