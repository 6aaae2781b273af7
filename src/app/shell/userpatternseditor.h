#pragma once

#include "core/diagnostics/userpattern.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The preferences' list of the user's own patterns for tools Kestrune does
// not know: a name, a regular expression with the named groups file, line,
// column, severity and message, and an optional severity for every match.
// The list shows them by name; the fields below edit the selected one. An
// invalid expression is told at once, with the expression's own error.
class UserPatternsEditor : public QGroupBox
{
    Q_OBJECT

public:
    explicit UserPatternsEditor(QWidget *parent = nullptr);

    UserPatterns patterns() const { return m_patterns; }
    // What keeps the patterns from being stored: the first invalid one and
    // its error (which is then selected); empty when there is none.
    QString problem();
    // Stores the patterns (UserPatternStore).
    void store() const;

    QListWidget *lstPatterns;
    QLineEdit *txtPatternName;
    QLineEdit *txtPatternExpression;
    QComboBox *cboPatternSeverity;
    QPushButton *cmdAddPattern;
    QPushButton *cmdRemovePattern;
    QLabel *lblPatternError;

private:
    void showSelected();
    void edited();
    void showProblem(const QString &problem);
    QString titleOf(const UserPattern &pattern) const;

    UserPatterns m_patterns;
    bool m_showing = false; // the fields are being filled, not edited
};
