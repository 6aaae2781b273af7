/*
 * Shows the stored preferences in a dialog and writes them back when it is accepted. The
 * constructor fills the fields from the settings, and done() is the one place that stores them,
 * after the user patterns have passed their check. Until then changes live only in the fields, so
 * Cancel has nothing to undo.
 */
#include "app/shell/frmpreferences.h"

#include "app/common/accessiblenames.h"

#include "app/output/editorcommand.h"
#include "app/output/outputfont.h"
#include "app/run/runsettings.h"
#include "app/shell/userpatternseditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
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
    cboOutputFont = new QFontComboBox(this);
    cboOutputFont->setObjectName(QStringLiteral("cboOutputFont"));
    // Only fonts whose characters share one width keep a compiler's caret
    // line under the code it marks.
    cboOutputFont->setFontFilters(QFontComboBox::MonospacedFonts);
    spnOutputFontSize = new QSpinBox(this);
    spnOutputFontSize->setObjectName(QStringLiteral("spnOutputFontSize"));
    // The range has to be set before showOutputFont fills the box, because setValue clamps to it:
    // a size of 80 is shown as 72.
    spnOutputFontSize->setRange(4, 72);
    spnOutputFontSize->setSuffix(tr(" pt"));
    showOutputFont(OutputFont::current());
    chkStepsOnTerminal = new QCheckBox(tr("Run steps on a &terminal"), this);
    chkStepsOnTerminal->setObjectName(QStringLiteral("chkStepsOnTerminal"));
    chkStepsOnTerminal->setChecked(RunSettings::stepsOnTerminal());
    chkStepsOnTerminal->setToolTip(
        tr("Each step gets a terminal of its own: tools colour their output, and a step that "
           "asks something can be answered in the line under the output."));
    // One pattern a line; watchIgnorePatterns splits the text the same way when it is stored.
    txtWatchIgnore = new QPlainTextEdit(RunSettings::watchIgnore().join(u'\n'), this);
    txtWatchIgnore->setObjectName(QStringLiteral("txtWatchIgnore"));
    // Tab moves on to the next field instead of typing a tab, so the keyboard can leave this box.
    txtWatchIgnore->setTabChangesFocus(true);
    // Without wrapping, each line on the screen is exactly one pattern.
    txtWatchIgnore->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtWatchIgnore->setFixedHeight(txtWatchIgnore->fontMetrics().lineSpacing() * 4 + 12);
    auto *watchHint = new QLabel(tr("One shell pattern a line (*, ?, [..]), matched against "
                                    "names and against paths below the project's folder, as "
                                    "kestrune-run's --watch-ignore: build, *.o, out/*.log."),
                                 this);
    watchHint->setWordWrap(true);
    cmdDefault = new QPushButton(tr("&Default"), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    // Fills in only the editor command and the font; the terminal choice and the ignore patterns
    // stay as they are. Nothing is stored before OK.
    connect(cmdDefault, &QPushButton::clicked, this, [this] {
        txtEditorCommand->setText(EditorCommand::defaultCommand());
        showOutputFont(OutputFont::standard());
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The reset role neither accepts nor rejects, so the dialog stays open after a click.
    buttons->addButton(cmdDefault, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("&Editor command:"), txtEditorCommand);
    form->addRow(QString(), hint);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(cboOutputFont, 1);
    fontRow->addWidget(spnOutputFontSize);
    form->addRow(tr("Output &font:"), fontRow);
    form->addRow(QString(), chkStepsOnTerminal);
    form->addRow(tr("Run on change &ignores:"), txtWatchIgnore);
    form->addRow(QString(), watchHint);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    patterns = new UserPatternsEditor(this);
    layout->addWidget(patterns);
    layout->addWidget(buttons);
    AccessibleNames::namePreferences(this);
}

// Returns at once with the dialog open. The dialog deletes itself when closed, so a caller must
// not use the pointer after that.
frmPreferences *frmPreferences::openOver(QWidget *parent)
{
    auto *dialog = new frmPreferences(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Accepting and rejecting both end up here, which makes it the one gate for storing.
void frmPreferences::done(int result)
{
    if (result == Accepted) {
        // Leaving without calling QDialog::done keeps the dialog open. The check comes before the
        // first store, so a problem in the patterns leaves all the settings untouched.
        if (!patterns->problem().isEmpty())
            return;
        patterns->store();
        // Trimmed before the comparison, so blanks around the default command do not turn it into
        // a command of the user's own.
        const QString command = txtEditorCommand->text().trimmed();
        EditorCommand::store(command == EditorCommand::defaultCommand() ? QString() : command);
        storeOutputFont();
        RunSettings::setStepsOnTerminal(chkStepsOnTerminal->isChecked());
        RunSettings::setWatchIgnore(watchIgnorePatterns());
    }
    // Must follow the stores: it emits accepted, and the application then has run on change take
    // up the new ignore patterns.
    QDialog::done(result);
}

void frmPreferences::showOutputFont(const QFont &font)
{
    cboOutputFont->setCurrentFont(font);
    // The box holds whole points, so a font of 10.4 pt is shown as 10.
    spnOutputFontSize->setValue(qRound(font.pointSizeF()));
}

void frmPreferences::storeOutputFont() const
{
    const QFont standard = OutputFont::standard();
    QFont chosen = cboOutputFont->currentFont();
    chosen.setPointSizeF(spnOutputFontSize->value());
    // The standard size is rounded as it was for display. With a standard of 10.4 pt the box shows
    // 10, and an untouched 10 still counts as standard; compared with 10.4 it would be stored as a
    // font the user never chose.
    const bool isStandard = chosen.family() == standard.family() &&
                            spnOutputFontSize->value() == qRound(standard.pointSizeF());
    const QFont before = OutputFont::stored();
    if (isStandard) {
        // An empty family is taken to mean that no font is stored, so there is nothing to clear.
        if (!before.family().isEmpty())
            OutputFont::clear();
    } else if (before != chosen) {
        // Reached only if the choice differs from the stored font, so pressing OK without a change
        // writes nothing.
        OutputFont::store(chosen);
    }
}

// Blanks around a line are no part of its pattern; empty lines hold none.
QStringList frmPreferences::watchIgnorePatterns() const
{
    QStringList patterns;
    const QStringList lines = txtWatchIgnore->toPlainText().split(u'\n');
    for (const QString &line : lines) {
        // The text " build ", an empty line and "*.o" give the two patterns "build" and "*.o".
        const QString pattern = line.trimmed();
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    return patterns;
}
