#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// File > Preferences...: the editor command that opens a file at a line.
// Ok stores it (QSettings); a command equal to the default is not stored,
// so that the default keeps following what is installed.
class frmPreferences : public QDialog
{
    Q_OBJECT

public:
    explicit frmPreferences(QWidget *parent = nullptr);

    // Opens the dialog window-modal over parent and deletes it when closed.
    static frmPreferences *openOver(QWidget *parent);

    QLineEdit *txtEditorCommand;
    QPushButton *cmdDefault;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void done(int result) override;
};
