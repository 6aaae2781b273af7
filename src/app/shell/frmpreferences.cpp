#include "app/shell/frmpreferences.h"

#include "app/common/accessiblenames.h"

#include "app/output/editorcommand.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPreferences::frmPreferences(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(tr("Preferences"));
    txtEditorCommand = new QLineEdit(EditorCommand::current(), this);
    txtEditorCommand->setObjectName(QStringLiteral("txtEditorCommand"));
    txtEditorCommand->setMinimumWidth(360);
    auto *hint = new QLabel(tr("{file}, {line} and {column} are replaced, each within its own "
                               "argument. The command is started directly, without a shell; "
                               "quote an argument with blanks as in sh."),
                            this);
    hint->setWordWrap(true);
    cmdDefault = new QPushButton(tr("&Default"), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    connect(cmdDefault, &QPushButton::clicked, this,
            [this] { txtEditorCommand->setText(EditorCommand::defaultCommand()); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addButton(cmdDefault, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("&Editor command:"), txtEditorCommand);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    AccessibleNames::namePreferences(this);
}

frmPreferences *frmPreferences::openOver(QWidget *parent)
{
    auto *dialog = new frmPreferences(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void frmPreferences::done(int result)
{
    if (result == Accepted) {
        const QString command = txtEditorCommand->text().trimmed();
        EditorCommand::store(command == EditorCommand::defaultCommand() ? QString() : command);
    }
    QDialog::done(result);
}
