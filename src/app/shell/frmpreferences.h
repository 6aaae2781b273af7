#pragma once

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QPushButton;
class UserPatternsEditor;

// File > Preferences...: the editor command that opens a file at a line,
// the output's font (fixed-pitch families only), the files Run on change
// leaves out, and the user's own output patterns (UserPatternsEditor). Ok stores them (QSettings);
// a command or font equal to the default is not stored, so that the default keeps following what is
// installed. Ok with an invalid pattern keeps the dialog open and says what is wrong.
class frmPreferences : public QDialog
{
    Q_OBJECT

public:
    explicit frmPreferences(QWidget *parent = nullptr);

    // Opens the dialog window-modal over parent and deletes it when closed.
    static frmPreferences *openOver(QWidget *parent);

    QLineEdit *txtEditorCommand;
    QFontComboBox *cboOutputFont;
    QSpinBox *spnOutputFontSize;
    QCheckBox *chkStepsOnTerminal;
    // Run on change's patterns of files and folders to leave out, one a line.
    QPlainTextEdit *txtWatchIgnore;
    UserPatternsEditor *patterns;
    QPushButton *cmdDefault;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void done(int result) override;

private:
    void showOutputFont(const QFont &font);
    void storeOutputFont() const;
    QStringList watchIgnorePatterns() const;
};
