#include "processprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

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
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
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
    const QRegularExpression re(label + QStringLiteral("=(\\d+)"));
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

} // namespace ProcessProbe
