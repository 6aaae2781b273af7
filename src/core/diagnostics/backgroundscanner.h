#pragma once

#include "diagnostic.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class DiagnosticScanner;

// A DiagnosticScanner that reads on a thread of its own, so that working out
// the diagnostics of a flood of output never holds up the thread that shows
// the output. The calls are those of DiagnosticScanner; they are carried out
// in order, and what they find comes back in order, as signals on the thread
// that made this object.
class BackgroundScanner : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundScanner(QObject *parent = nullptr);
    // Stops the thread; what was still to be read is dropped.
    ~BackgroundScanner() override;

    // Forgets everything, and what earlier calls would still deliver.
    void clear(const QString &directory);
    void beginStep(int step, const QString &directory);
    void feed(const QByteArray &bytes);
    void skip(const QByteArray &bytes);
    void endStep();

    // The diagnostics delivered so far, in the order they were found.
    const std::vector<Diagnostic> &diagnostics() const { return m_found; }
    // True while some call has not been answered yet.
    bool isWorking() const { return m_answered < m_posted; }

    // How many bytes may wait to be read before feed() and skip() wait for
    // the thread: the backlog's memory stays bounded when output comes
    // faster than it can be read.
    static constexpr qsizetype BacklogLimit = 32 * 1024 * 1024;

Q_SIGNALS:
    // diagnostics() has grown.
    void grew();
    // An endStep() has been carried out and all it found delivered.
    void stepEnded();
    // Every call has been answered.
    void caughtUp();

private:
    class Worker;
    using Task = std::function<void(DiagnosticScanner &)>;

    void post(Task task, qsizetype bytes, bool endsStep);
    void deliver(std::uint64_t generation, std::vector<Diagnostic> found, bool endsStep);
    void waitForRoom();
    void noteRead(qsizetype bytes);

    QThread m_thread;
    Worker *m_worker = nullptr;
    std::vector<Diagnostic> m_found;
    // Raised by clear(): the thread passes by what was queued before it.
    std::atomic<std::uint64_t> m_generation = 0;
    std::uint64_t m_posted = 0;
    std::uint64_t m_answered = 0;
    // Bytes handed to the thread and not read yet.
    std::mutex m_backlogMutex;
    std::condition_variable m_backlogShrank;
    qsizetype m_backlog = 0;
};
