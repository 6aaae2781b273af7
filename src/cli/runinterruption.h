#pragma once

#include <QObject>
#include <QString>

// A request from outside a run to stop it so that it can start again
// (kestrune-run --watch --restart: a watched file changed that the run did
// not write). The run stops as a stop signal stops it: its step's process
// group ends. The first request of a run counts; reset() before the next.
class RunInterruption : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void request(const QString &reason);
    bool isRequested() const { return m_requested; }
    QString reason() const { return m_reason; }
    void reset();

Q_SIGNALS:
    // `reason` becomes the stopped run's status text.
    void requested(const QString &reason);

private:
    bool m_requested = false;
    QString m_reason;
};
