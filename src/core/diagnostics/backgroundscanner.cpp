#include "backgroundscanner.h"

#include "diagnosticscanner.h"

// Lives on the scanner's thread; only that thread touches its members.
class BackgroundScanner::Worker : public QObject
{
public:
    DiagnosticScanner scanner;
    // How many of scanner's diagnostics have been sent back.
    size_t delivered = 0;

    std::vector<Diagnostic> takeNew()
    {
        const std::vector<Diagnostic> &all = scanner.diagnostics();
        if (all.size() < delivered)
            delivered = 0; // cleared
        std::vector<Diagnostic> fresh(all.begin() + qsizetype(delivered), all.end());
        delivered = all.size();
        return fresh;
    }
};

BackgroundScanner::BackgroundScanner(QObject *parent)
    : QObject(parent)
    , m_worker(new Worker)
{
    m_thread.setObjectName(QStringLiteral("diagnostics"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

BackgroundScanner::~BackgroundScanner()
{
    // Whatever is still queued for the thread is dropped with its loop.
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void BackgroundScanner::clear(const QString &directory)
{
    m_generation.fetch_add(1, std::memory_order_relaxed);
    m_found.clear();
    post([directory](DiagnosticScanner &scanner) { scanner.clear(directory); }, 0, false);
}

void BackgroundScanner::beginStep(int step, const QString &directory)
{
    post([step, directory](DiagnosticScanner &scanner) { scanner.beginStep(step, directory); }, 0,
         false);
}

void BackgroundScanner::feed(const QByteArray &bytes)
{
    waitForRoom();
    post([bytes](DiagnosticScanner &scanner) { scanner.feed(bytes); }, bytes.size(), false);
}

void BackgroundScanner::skip(const QByteArray &bytes)
{
    waitForRoom();
    post([bytes](DiagnosticScanner &scanner) { scanner.skip(bytes); }, bytes.size(), false);
}

void BackgroundScanner::endStep()
{
    post([](DiagnosticScanner &scanner) { scanner.endStep(); }, 0, true);
}

void BackgroundScanner::post(Task task, qsizetype bytes, bool endsStep)
{
    ++m_posted;
    if (bytes > 0) {
        std::lock_guard lock(m_backlogMutex);
        m_backlog += bytes;
    }
    const std::uint64_t generation = m_generation.load(std::memory_order_relaxed);
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, task = std::move(task), bytes, generation, endsStep] {
            // Output that was cleared before it was read is not read at all.
            const bool current = generation == m_generation.load(std::memory_order_relaxed);
            if (current)
                task(worker->scanner);
            noteRead(bytes);
            std::vector<Diagnostic> found;
            if (current)
                found = worker->takeNew();
            QMetaObject::invokeMethod(
                this,
                [this, found = std::move(found), generation, endsStep]() mutable {
                    deliver(generation, std::move(found), endsStep);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void BackgroundScanner::deliver(std::uint64_t generation, std::vector<Diagnostic> found,
                                bool endsStep)
{
    ++m_answered;
    if (generation == m_generation) {
        if (!found.empty()) {
            m_found.insert(m_found.end(), std::make_move_iterator(found.begin()),
                           std::make_move_iterator(found.end()));
            Q_EMIT grew();
        }
        if (endsStep)
            Q_EMIT stepEnded();
    }
    if (!isWorking())
        Q_EMIT caughtUp();
}

void BackgroundScanner::waitForRoom()
{
    std::unique_lock lock(m_backlogMutex);
    m_backlogShrank.wait(lock, [this] { return m_backlog <= BacklogLimit; });
}

void BackgroundScanner::noteRead(qsizetype bytes)
{
    if (bytes == 0)
        return;
    {
        std::lock_guard lock(m_backlogMutex);
        m_backlog = qMax<qsizetype>(0, m_backlog - bytes);
    }
    m_backlogShrank.notify_one();
}
