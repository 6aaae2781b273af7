#pragma once

#include <QLabel>
#include <QStringList>

// The line under the editor row that shows a command line with its notes
// (references that find nothing, cycles, an inactive compiler). The notes
// come first, so that they stay in sight at any width; the command line
// takes the rest of the line, elided in the middle when it does not fit.
// text() and the tooltip hold the whole text. The line asks for little
// width of its own, so that a long command never widens the window.
class PreviewLine : public QLabel
{
    Q_OBJECT

public:
    explicit PreviewLine(QWidget *parent = nullptr);

    // Shows notes (each whole) followed by commandLine; both may be empty.
    void setPreview(const QString &commandLine, const QStringList &notes);
    // The text as drawn in the line's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Between two notes, and between the notes and the command line.
    static const QString Separator;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_commandLine;
    QString m_notes;
};
