#include "processprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace ProcessProbe {

namespace {

// The fields of /proc/<pid>/stat after the command name; empty when gone.
QList<QByteArray> statFields(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : text.mid(close + 2).split(' ');
}

} // namespace

int openDescriptorCount()
{
    // Each thread with an event loop that Qt or GLib starts (and ends after
    // a while by itself) holds an eventfd; nothing of ours makes one.
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        if (!QFile::symLinkTarget(fds.filePath(fd)).endsWith(QLatin1String("[eventfd]")))
            ++count;
    }
    return count;
}

QStringList openDescriptors()
{
    QStringList list;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
        list << fd + QStringLiteral(" -> ") + QFile::symLinkTarget(fds.filePath(fd));
    return list;
}

QString processState(qint64 pid)
{
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return fields.isEmpty() ? QString() : QString::fromLatin1(fields.first());
}

bool isAlive(qint64 pid)
{
    const QString state = processState(pid);
    return !state.isEmpty() && state != QLatin1String("Z") && state != QLatin1String("X");
}

QStringList ownChildren()
{
    QStringList children;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!entry.front().isDigit())
            continue;
        const QList<QByteArray> fields = statFields(entry);
        if (fields.size() > 1 && fields.at(1) == self)
            children << entry + u':' + QString::fromLatin1(fields.at(0));
    }
    return children;
}

QList<qint64> pidsAfter(const QByteArray &output, const QString &label)
{
    QList<qint64> pids;
    // Only a number that is followed by something has all its digits yet.
    const QRegularExpression re(label + QStringLiteral("=(\\d+)(?=\\D)"));
    for (auto it = re.globalMatch(QString::fromLatin1(output)); it.hasNext();)
        pids << it.next().captured(1).toLongLong();
    return pids;
}

int settledDescriptorCount()
{
    const bool gone = QTest::qWaitFor([] { return ownChildren().isEmpty(); }, 30000);
    Q_UNUSED(gone); // a child that stays shows in the count
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return openDescriptorCount();
}

bool release(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), SIGUSR1) == 0;
}

void pollDuringRun(QObject *context, std::function<bool()> check)
{
    auto *timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, context, [timer, check = std::move(check)] {
        if (check()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace ProcessProbe
