/*
 * Shows the toolkit's file dialog with the stored settings and keeps its answer for the caller to
 * read.
 */
#include "app/common/filedialog.h"

void FileDialog::ShowOpen()
{
    show(FileDialogKind::Open);
}

void FileDialog::ShowSave()
{
    show(FileDialogKind::Save);
}

void FileDialog::show(FileDialogKind kind)
{
    Toolkit *toolkit = Toolkit::instance();
    Q_ASSERT(toolkit);
    FileDialogAnswer answer;
    if (toolkit)
        answer = toolkit->fileDialog(kind, m_settings);
    m_cancelled = answer.cancelled;
    // After a cancel the earlier name stays, so FileName() alone does not tell whether a file was
    // chosen.
    if (!answer.cancelled)
        m_fileName = answer.fileName;
}
