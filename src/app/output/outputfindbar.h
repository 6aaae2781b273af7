#pragma once

#include "core/run/outputsearch.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The find bar of the output view: the text to find, "Case" (match case) and
// "Regex" (a regular expression), buttons for the previous and next match, the count
// and a note (wrapping, a bad expression). Enter finds the next match,
// Shift+Enter the previous one, Esc closes the bar. It only asks; the view
// searches and tells it what to show.
class OutputFindBar : public QWidget
{
    Q_OBJECT

public:
    // The pattern box is never narrower than this many average characters.
    static constexpr int MinimumPatternChars = 14;

    explicit OutputFindBar(QWidget *parent = nullptr);

    OutputSearch::Options options() const;
    // Shows the bar with its text selected and the focus in it.
    void open();
    void setCount(const QString &count);
    void setNote(const QString &note);
    QString count() const;
    QString note() const;

    QLineEdit *patternEdit() const { return m_pattern; }
    QCheckBox *caseBox() const { return m_case; }
    QCheckBox *expressionBox() const { return m_expression; }

Q_SIGNALS:
    void optionsChanged();
    void findNext();
    void findPrevious();
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitToFont();

    QLineEdit *m_pattern;
    QCheckBox *m_case;
    QCheckBox *m_expression;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_count;
    QLabel *m_note;
    QToolButton *m_close;
};
