#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, and
// SIGPIPE from a write to a pipe nobody reads) into a Qt signal. The handler
// only writes the signal's number into a pipe (the one thing that is safe
// there); the event loop reads it and emits received(). One object at a
// time; while it exists these signals no longer end the program by
// themselves, and when it goes they get their former dispositions back.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // False when the pipe could not be made; the signals then keep their
    // default effect.
    bool isWatching() const { return m_notifier != nullptr; }

    // True once a signal has arrived (also before the event loop has seen it).
    static bool pending();

Q_SIGNALS:
    void received(int signalNumber);

private:
    void onReadable();
    static void handler(int signalNumber);

    QSocketNotifier *m_notifier = nullptr;
};
