#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// What the process tests read about processes and descriptors from /proc.
namespace ProcessProbe {

// The number of descriptors this process has open, apart from the eventfds
// of the threads that the toolkit starts and ends by itself.
int openDescriptorCount();
// The descriptors this process has open, as "N -> target", for messages.
QStringList openDescriptors();
// The state letter of a process ("R", "S", "Z", ...); empty when it is gone.
QString processState(qint64 pid);
// True while the process exists and is not a zombie.
bool isAlive(qint64 pid);
// The children of this process as "pid:state".
QStringList ownChildren();
// The numbers written as "label=N" in output, in order; a number at the
// very end of the output may be incomplete and is left out.
QList<qint64> pidsAfter(const QByteArray &output, const QString &label);

// The number of open descriptors once the children of earlier tests are gone
// and the objects that watched them are deleted: a baseline that later
// counts can be compared with.
int settledDescriptorCount();
// Lets a helper child that is at its "hold" command go on (SIGUSR1).
bool release(qint64 pid);
// Calls `check` every few milliseconds from the event loop (that is, from
// inside a run's wait) until it returns true; the timer belongs to `context`.
void pollDuringRun(QObject *context, std::function<bool()> check);

} // namespace ProcessProbe
