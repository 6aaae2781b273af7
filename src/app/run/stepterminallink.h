#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class OutputView;
class QTimer;
class RunEngine;
class TerminalInputLine;

// Links the terminal of a step that runs on one to the output window: the
// terminal takes the size of the output view's visible text (and follows it
// when the view is resized), and the input line is shown while such a step
// runs, sending what the user types to that step only. While the step has
// switched the terminal's echo off, the input line masks what is typed.
// Between the steps of a run the line stays where it is: showing and hiding
// it lays the window out anew and resizes every step's terminal, which for
// a run of short steps costs more than the steps themselves.
class StepTerminalLink : public QObject
{
    Q_OBJECT

public:
    StepTerminalLink(RunEngine &engine, OutputView *view, TerminalInputLine *input,
                     QObject *parent = nullptr);

    // The columns and rows of text the view shows at once.
    static QSize visibleCharacters(const OutputView *view);

Q_SIGNALS:
    // The input line was shown or hidden: its window lays itself out anew.
    void inputShownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onProcessStarted();
    void onStepEnded();
    void onStepOver();
    void hideUnlessStepRuns();
    void followViewSize();
    void followEcho();

    RunEngine &m_engine;
    QPointer<OutputView> m_view;
    // Watched for resizes; compared as a plain widget, since it is still
    // told of events while the view around it is being destroyed.
    QPointer<QWidget> m_viewport;
    QPointer<TerminalInputLine> m_input;
    // Reads the echo flag while a step on a terminal runs, and only then.
    QTimer *m_echoPoll;
    // Hides the input line once the event loop runs again without a step on
    // a terminal: the next step of a run starts before that.
    QTimer *m_hideLater;
};
