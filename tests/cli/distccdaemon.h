#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A distccd of the test's own, on 127.0.0.1 at a port that was free, with
// its log in a temporary folder. It runs in a session of its own, and the
// destructor ends it with every worker it forked, also when a check failed
// half-way.
class DistccDaemon
{
public:
    DistccDaemon();
    ~DistccDaemon();
    DistccDaemon(const DistccDaemon &) = delete;
    DistccDaemon &operator=(const DistccDaemon &) = delete;

    // Both distcc and distccd are in PATH.
    static bool installed();
    // A port on 127.0.0.1 that nothing listened on a moment ago.
    static quint16 freePort();

    // Starts the daemon and waits until it listens; false, with the reason
    // in `error`, when it did not come up.
    bool start(QString *error);
    // The DISTCC_HOSTS entry that reaches it.
    QString host() const;
    QByteArray log() const;
    // One entry per job that the daemon compiled without error: the
    // compiler and the source as the client named them.
    struct Job
    {
        QString compiler;
        QString source;
    };
    QList<Job> compiledJobs() const;

private:
    bool startOnce(quint16 port, QString *error);
    void stop();
    QString logPath() const;

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
};
