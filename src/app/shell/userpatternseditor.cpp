/*
 * Edits a working copy of the user's output patterns, which is loaded from UserPatternStore at
 * construction and goes back only through store(). Row i of the list stands for entry i of
 * m_patterns, and the code that adds or removes one changes both. A change of row goes to
 * showSelected(), which fills the fields from the entry; typing goes to edited(), which writes the
 * fields back and checks the expression. The owner is expected to call problem() before store(),
 * since store() itself does no checking here.
 */
#include "app/shell/userpatternseditor.h"

#include "core/diagnostics/userpatternstore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The severity box's rows: none (the line's own severity group) first.
const std::optional<Diagnostic::Severity> Severities[] = {std::nullopt, Diagnostic::Severity::Error,
                                                          Diagnostic::Severity::Warning,
                                                          Diagnostic::Severity::Note};

// Gives the box row for a severity: Warning is at Severities[2], so row 2. A value outside the
// table falls back to row 0, the same as none.
int rowOf(const std::optional<Diagnostic::Severity> &severity)
{
    for (int i = 0; i < 4; ++i) {
        if (Severities[i] == severity)
            return i;
    }
    return 0;
}

} // namespace

UserPatternsEditor::UserPatternsEditor(QWidget *parent)
    : QGroupBox(tr("Patterns of your own"), parent)
    , m_patterns(UserPatternStore::load())
{
    setObjectName(QStringLiteral("grpUserPatterns"));
    lstPatterns = new QListWidget(this);
    lstPatterns->setObjectName(QStringLiteral("lstPatterns"));
    lstPatterns->setMaximumHeight(110);
    txtPatternName = new QLineEdit(this);
    txtPatternName->setObjectName(QStringLiteral("txtPatternName"));
    txtPatternExpression = new QLineEdit(this);
    txtPatternExpression->setObjectName(QStringLiteral("txtPatternExpression"));
    txtPatternExpression->setPlaceholderText(
        QStringLiteral("^(?<file>[^:]+):(?<line>\\d+): (?<severity>\\w+): (?<message>.*)$"));
    cboPatternSeverity = new QComboBox(this);
    cboPatternSeverity->setObjectName(QStringLiteral("cboPatternSeverity"));
    // The captions must keep the order of Severities, because edited() uses the row as an index
    // into that table. The box is filled before its signal is connected, so this does not count as
    // an edit.
    cboPatternSeverity->addItems(
        {tr("From the line"), tr("Always an error"), tr("Always a warning"), tr("Always a note")});
    cmdAddPattern = new QPushButton(tr("&Add"), this);
    cmdAddPattern->setObjectName(QStringLiteral("cmdAddPattern"));
    cmdRemovePattern = new QPushButton(tr("Re&move"), this);
    cmdRemovePattern->setObjectName(QStringLiteral("cmdRemovePattern"));
    lblPatternError = new QLabel(this);
    lblPatternError->setObjectName(QStringLiteral("lblPatternError"));
    lblPatternError->setWordWrap(true);
    lblPatternError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *hint = new QLabel(tr("Tried before the built-in recognisers, in the window and in "
                               "kestrune-run. Named groups: file, line, column, severity, "
                               "message; a line without a message group is its own message."),
                            this);
    hint->setWordWrap(true);

    for (const UserPattern &pattern : std::as_const(m_patterns))
        lstPatterns->addItem(titleOf(pattern));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdAddPattern);
    buttons->addWidget(cmdRemovePattern);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(lstPatterns, 1);
    top->addLayout(buttons);
    auto *fields = new QFormLayout;
    fields->addRow(tr("&Name:"), txtPatternName);
    fields->addRow(tr("&Regular expression:"), txtPatternExpression);
    fields->addRow(tr("&Severity:"), cboPatternSeverity);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addWidget(lblPatternError);
    layout->addWidget(hint);

    connect(lstPatterns, &QListWidget::currentRowChanged, this, &UserPatternsEditor::showSelected);
    connect(txtPatternName, &QLineEdit::textEdited, this, &UserPatternsEditor::edited);
    connect(txtPatternExpression, &QLineEdit::textEdited, this, &UserPatternsEditor::edited);
    connect(cboPatternSeverity, &QComboBox::currentIndexChanged, this, &UserPatternsEditor::edited);
    connect(cmdAddPattern, &QPushButton::clicked, this, [this] {
        // The entry is appended before its row is selected, since selecting runs showSelected(),
        // which treats a row beyond m_patterns as no selection. With two patterns present the new
        // one is named "Pattern 3" and gets row 2.
        m_patterns.append({tr("Pattern %1").arg(m_patterns.size() + 1), QString(), std::nullopt});
        lstPatterns->addItem(titleOf(m_patterns.constLast()));
        lstPatterns->setCurrentRow(int(m_patterns.size()) - 1);
        txtPatternExpression->setFocus();
    });
    connect(cmdRemovePattern, &QPushButton::clicked, this, [this] {
        const int row = lstPatterns->currentRow();
        if (row < 0)
            return;
        // The row number is read once and used for both removals, so that list and entries stay in
        // step.
        m_patterns.removeAt(row);
        delete lstPatterns->takeItem(row);
        // Taking the item out can report a new current row while the list still counts the old
        // one, so the fields are filled again once both sides agree.
        showSelected();
    });
    if (!m_patterns.isEmpty())
        lstPatterns->setCurrentRow(0);
    // Needed for an empty list, where no row change is signalled: it disables the fields and hides
    // the error label.
    showSelected();
}

// An entry without a name is listed by its expression, so clearing the name field does not leave a
// blank row while there is an expression.
QString UserPatternsEditor::titleOf(const UserPattern &pattern) const
{
    return pattern.name.isEmpty() ? pattern.expression : pattern.name;
}

void UserPatternsEditor::showSelected()
{
    const int row = lstPatterns->currentRow();
    const bool any = row >= 0 && row < m_patterns.size();
    // setText() does not emit textEdited, but setCurrentIndex() does emit currentIndexChanged,
    // which is connected to edited(). The flag keeps this filling from being taken for the user's
    // edit.
    m_showing = true;
    txtPatternName->setText(any ? m_patterns.at(row).name : QString());
    txtPatternExpression->setText(any ? m_patterns.at(row).expression : QString());
    cboPatternSeverity->setCurrentIndex(any ? rowOf(m_patterns.at(row).severity) : 0);
    m_showing = false;
    for (QWidget *field :
         {static_cast<QWidget *>(txtPatternName), static_cast<QWidget *>(txtPatternExpression),
          static_cast<QWidget *>(cboPatternSeverity), static_cast<QWidget *>(cmdRemovePattern)})
        field->setEnabled(any);
    showProblem(any ? UserPattern::problemOf(m_patterns.at(row).expression) : QString());
}

// Serves all three fields: whichever one changed, name, expression and severity are all copied
// into the selected entry, and the list title is renewed.
void UserPatternsEditor::edited()
{
    const int row = lstPatterns->currentRow();
    if (m_showing || row < 0 || row >= m_patterns.size())
        return;
    UserPattern &pattern = m_patterns[row];
    pattern.name = txtPatternName->text();
    pattern.expression = txtPatternExpression->text();
    // A box with no current row gives -1, which is bounded to 0 and so means no fixed severity.
    pattern.severity = Severities[qBound(0, cboPatternSeverity->currentIndex(), 3)];
    lstPatterns->item(row)->setText(titleOf(pattern));
    showProblem(UserPattern::problemOf(pattern.expression));
}

void UserPatternsEditor::showProblem(const QString &problem)
{
    lblPatternError->setText(problem);
    lblPatternError->setVisible(!problem.isEmpty());
}

// Stops at the first invalid entry: with entries 1 and 2 both invalid, row 1 is selected and
// described, and entry 2 comes up only after entry 1 is corrected.
QString UserPatternsEditor::problem()
{
    for (qsizetype i = 0; i < m_patterns.size(); ++i) {
        const QString problem = UserPattern::problemOf(m_patterns.at(i).expression);
        if (problem.isEmpty())
            continue;
        lstPatterns->setCurrentRow(int(i));
        const QString text =
            tr("The pattern \"%1\" cannot be used: %2").arg(titleOf(m_patterns.at(i)), problem);
        // Must follow setCurrentRow(), whose showSelected() puts the bare error in the label; this
        // replaces it with the text that also names the pattern.
        showProblem(text);
        return text;
    }
    return QString();
}

void UserPatternsEditor::store() const
{
    UserPatternStore::store(m_patterns);
}
