#include "distccdaemon.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int StartTimeoutMs = 30000;
const int StopTimeoutMs = 5000;
// A port taken by someone else between freePort() and the daemon's bind
// makes the daemon exit; another port is tried.
const int StartAttempts = 5;

} // namespace

DistccDaemon::DistccDaemon() = default;

DistccDaemon::~DistccDaemon()
{
    stop();
}

bool DistccDaemon::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("distcc")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("distccd")).isEmpty();
}

quint16 DistccDaemon::freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

bool DistccDaemon::start(QString *error)
{
    if (!m_folder.isValid()) {
        *error = QStringLiteral("no temporary folder for the daemon");
        return false;
    }
    // Started as root, distccd gives up root for --user before it opens
    // its log: the folder of the log (and of its jobs' files) must be that
    // user's. As anyone else it runs as that user and ignores --user.
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(QFile::encodeName(m_folder.path()).constData(), nobody->pw_uid,
                               nobody->pw_gid) != 0) {
            *error = QStringLiteral("cannot give the daemon's folder to the user nobody");
            return false;
        }
    }
    for (int attempt = 0; attempt < StartAttempts; ++attempt) {
        const quint16 port = freePort();
        if (port == 0) {
            *error = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        if (startOnce(port, error))
            return true;
        stop();
    }
    return false;
}

bool DistccDaemon::startOnce(quint16 port, QString *error)
{
    QFile::remove(logPath());
    QStringList arguments{
        QStringLiteral("--daemon"),    QStringLiteral("--no-detach"), QStringLiteral("--allow"),
        QStringLiteral("127.0.0.1"),   QStringLiteral("--listen"),    QStringLiteral("127.0.0.1"),
        QStringLiteral("--port"),      QString::number(port),         QStringLiteral("--jobs"),
        QStringLiteral("3"),           QStringLiteral("--log-file"),  logPath(),
        QStringLiteral("--log-level"), QStringLiteral("info")};
    if (::geteuid() == 0)
        arguments << QStringLiteral("--user") << QStringLiteral("nobody");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The jobs' temporary files go to the daemon's own folder.
    environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A session of its own: the daemon signals its process group when it
    // ends, and the test ends that whole group.
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start(QStringLiteral("distccd"), arguments);
    if (!m_process.waitForStarted()) {
        *error = QStringLiteral("distccd did not start: ") + m_process.errorString();
        return false;
    }
    const QByteArray listening = "listening on 127.0.0.1:" + QByteArray::number(port);
    QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray text = log();
        if (text.contains(listening) && text.contains("daemon started")) {
            m_port = port;
            return true;
        }
        // Also the pause between two looks at the log.
        if (m_process.waitForFinished(50) || m_process.state() == QProcess::NotRunning)
            break;
    }
    *error = QStringLiteral("distccd on port %1 did not come up:\n%2%3")
                 .arg(port)
                 .arg(QString::fromLocal8Bit(m_process.readAll()), QString::fromLocal8Bit(log()));
    return false;
}

void DistccDaemon::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGTERM);
    if (!m_process.waitForFinished(StopTimeoutMs)) {
        ::kill(-group, SIGKILL);
        m_process.waitForFinished(StopTimeoutMs);
    }
    // Workers that outlived the daemon.
    ::kill(-group, SIGKILL);
}

QString DistccDaemon::host() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QString DistccDaemon::logPath() const
{
    return m_folder.filePath(QStringLiteral("distccd.log"));
}

QByteArray DistccDaemon::log() const
{
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<DistccDaemon::Job> DistccDaemon::compiledJobs() const
{
    // The summary of a job ends with its compiler and source:
    // "... COMPILE_OK exit:0 sig:0 core:0 ret:0 time:44ms gcc lib/words.c"
    QList<Job> jobs;
    for (const QByteArray &line : log().split('\n')) {
        if (!line.contains(" COMPILE_OK exit:0 "))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2)
            jobs.append({QString::fromLocal8Bit(words.at(words.size() - 2)),
                         QString::fromLocal8Bit(words.last())});
    }
    return jobs;
}
