#pragma once

#include "core/diagnostics/diagnostic.h"
#include "core/diagnostics/userpattern.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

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
//
// Calls are handed over in batches (when enough bytes wait, else after a
// few milliseconds), and answers come back in batches too: a run of many
// short steps costs a few wake-ups of either thread, not several a step.
class BackgroundScanner : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundScanner(QObject *parent = nullptr);
    // Stops the thread; what was still to be read is dropped.
    ~BackgroundScanner() override;

    // Forgets everything, and what earlier calls would still deliver.
    void clear(const QString &directory);
    // DiagnosticScanner::setUserPatterns, for the output that follows.
    void setUserPatterns(const UserPatterns &patterns);
    void beginStep(int step, const QString &directory, const QString &commandLine = QString());
    void beginPass(const QString &name);
    void feed(const QByteArray &bytes);
    void skip(const QByteArray &bytes);
    void endStep();

    // The diagnostics delivered so far, in the order they were found; a
    // diagnostic's repeats may grow later (grew() says so).
    const std::vector<Diagnostic> &diagnostics() const { return m_found; }
    // True while some call has not been answered yet.
    bool isWorking() const { return m_answered < m_posted; }
    // Bytes posted and not read yet.
    qsizetype backlogBytes() const;

    // How many bytes may wait to be read before feed() and skip() wait for
    // the thread: the backlog's memory stays bounded when output comes
    // faster than it can be read.
    static constexpr qsizetype BacklogLimit = 32 * 1024 * 1024;
    // Calls are handed over once this many bytes wait, or after HandOverMs.
    static constexpr qsizetype HandOverBytes = 256 * 1024;
    static constexpr int HandOverMs = 10;
    // Answers are taken in for about this long a turn of the event loop.
    static constexpr int DeliverSliceMs = 8;

Q_SIGNALS:
    // diagnostics() has grown.
    void grew();
    // An endStep() has been carried out and all it found delivered.
    void stepEnded();
    // Every call has been answered.
    void caughtUp();

private:
    class Worker;
    struct Call
    {
        std::function<void(DiagnosticScanner &)> task;
        qsizetype bytes = 0;
        std::uint64_t generation = 0;
        bool endsStep = false;
    };
    // What the thread found for a run of calls of one generation.
    struct Answer
    {
        std::uint64_t generation = 0;
        std::uint64_t calls = 0;
        std::vector<Diagnostic> found;
        std::vector<qsizetype> repeated; // whose repeats grew by one
        bool endsStep = false;
    };

    void post(std::function<void(DiagnosticScanner &)> task, qsizetype bytes, bool endsStep);
    void handOver();
    void readCalls();
    void handBack(std::vector<Answer> &answers, qsizetype read);
    void deliver();
    void waitForRoom(qsizetype bytes);

    QThread m_thread;
    Worker *m_worker = nullptr;
    QTimer m_handOverTimer;
    std::vector<Call> m_unsent; // posted, not handed over yet
    qsizetype m_unsentBytes = 0;
    std::vector<Diagnostic> m_found;
    // Raised by clear(): the thread passes by what was posted before it.
    std::atomic<std::uint64_t> m_generation = 0;
    std::atomic<bool> m_ending = false; // the destructor runs
    std::uint64_t m_posted = 0;
    std::uint64_t m_answered = 0;

    // Shared with the thread, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_backlogShrank;
    std::vector<Call> m_calls;
    std::vector<Answer> m_answers;
    bool m_readScheduled = false;
    bool m_deliveryScheduled = false;
    qsizetype m_backlog = 0; // bytes posted and not read yet
};
