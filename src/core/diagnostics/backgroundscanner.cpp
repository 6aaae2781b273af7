#include "core/diagnostics/backgroundscanner.h"

#include "core/diagnostics/diagnosticscanner.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <memory>
#include <utility>

// Lives on the scanner's thread; only that thread touches its members.
class BackgroundScanner::Worker : public QObject
{
public:
    // The scanner hands what it finds over at once and keeps nothing: a
    // diagnostic is kept once, in the list of the thread that shows it. It
    // goes straight into the answer under way, moved, not copied.
    Worker()
    {
        scanner.setSink([this](Diagnostic &&d) { into->push_back(std::move(d)); });
    }

    DiagnosticScanner scanner;
    std::vector<Diagnostic> *into = nullptr; // set while a call runs
};

BackgroundScanner::BackgroundScanner(QObject *parent)
    : QObject(parent)
    , m_worker(new Worker)
{
    m_handOverTimer.setSingleShot(true);
    m_handOverTimer.setInterval(HandOverMs);
    connect(&m_handOverTimer, &QTimer::timeout, this, &BackgroundScanner::handOver);
    m_thread.setObjectName(QStringLiteral("diagnostics"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

BackgroundScanner::~BackgroundScanner()
{
    // Whatever is still queued for the thread is dropped.
    m_ending = true;
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

qsizetype BackgroundScanner::backlogBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_backlog + m_unsentBytes;
}

void BackgroundScanner::clear(const QString &directory)
{
    m_generation.fetch_add(1, std::memory_order_relaxed);
    // A long list takes a while to free: a thread of the pool does it, so
    // that neither the thread that shows the output nor the one that reads
    // the next run's waits for it.
    const size_t size = m_found.size();
    if (size > 0) {
        auto old = std::make_shared<std::vector<Diagnostic>>(std::exchange(m_found, {}));
        QThreadPool::globalInstance()->start([old] { old->clear(); });
    }
    // A re-run lists as many again: room for them now spares the list being
    // moved while it grows.
    m_found.reserve(size);
    post([directory](DiagnosticScanner &scanner) { scanner.clear(directory); }, 0, false);
}

void BackgroundScanner::setUserPatterns(const UserPatterns &patterns)
{
    post([patterns](DiagnosticScanner &scanner) { scanner.setUserPatterns(patterns); }, 0, false);
}

void BackgroundScanner::beginStep(int step, const QString &directory, const QString &commandLine)
{
    post([step, directory, commandLine](
             DiagnosticScanner &scanner) { scanner.beginStep(step, directory, commandLine); },
         0, false);
}

void BackgroundScanner::beginPass(const QString &name)
{
    post([name](DiagnosticScanner &scanner) { scanner.beginPass(name); }, 0, false);
}

void BackgroundScanner::feed(const QByteArray &bytes)
{
    post([bytes](DiagnosticScanner &scanner) { scanner.feed(bytes); }, bytes.size(), false);
}

void BackgroundScanner::skip(const QByteArray &bytes)
{
    post([bytes](DiagnosticScanner &scanner) { scanner.skip(bytes); }, bytes.size(), false);
}

void BackgroundScanner::endStep()
{
    post([](DiagnosticScanner &scanner) { scanner.endStep(); }, 0, true);
}

void BackgroundScanner::post(std::function<void(DiagnosticScanner &)> task, qsizetype bytes,
                             bool endsStep)
{
    if (bytes > 0)
        waitForRoom(bytes);
    ++m_posted;
    m_unsent.push_back(
        {std::move(task), bytes, m_generation.load(std::memory_order_relaxed), endsStep});
    m_unsentBytes += bytes;
    if (m_unsentBytes >= HandOverBytes)
        handOver();
    else if (!m_handOverTimer.isActive())
        m_handOverTimer.start();
}

void BackgroundScanner::handOver()
{
    m_handOverTimer.stop();
    if (m_unsent.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_calls.insert(m_calls.end(), std::make_move_iterator(m_unsent.begin()),
                   std::make_move_iterator(m_unsent.end()));
    m_backlog += m_unsentBytes;
    m_unsent.clear();
    m_unsentBytes = 0;
    if (!m_readScheduled) {
        m_readScheduled = true;
        QMetaObject::invokeMethod(
            m_worker, [this] { readCalls(); }, Qt::QueuedConnection);
    }
}

// On the thread: carries out the calls handed over until none is left.
void BackgroundScanner::readCalls()
{
    for (;;) {
        std::vector<Call> calls;
        {
            std::lock_guard lock(m_mutex);
            if (m_calls.empty()) {
                m_readScheduled = false;
                return;
            }
            calls.swap(m_calls);
        }
        std::vector<Answer> answers;
        qsizetype read = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (m_ending)
                return;
            Call &call = calls[i];
            // Output that was cleared before it was read is not read at all.
            const bool current = call.generation == m_generation.load(std::memory_order_relaxed);
            if (answers.empty() || answers.back().generation != call.generation ||
                answers.back().endsStep)
                answers.push_back({call.generation, 0, {}, {}, false});
            Answer &answer = answers.back();
            ++answer.calls;
            if (current) {
                m_worker->into = &answer.found;
                call.task(m_worker->scanner);
                m_worker->into = nullptr;
                const std::vector<qsizetype> repeated = m_worker->scanner.takeRepeated();
                answer.repeated.insert(answer.repeated.end(), repeated.begin(), repeated.end());
                answer.endsStep = call.endsStep;
            }
            // The bytes read are let go of at once.
            call.task = nullptr;
            read += call.bytes;
            // What was read goes back every so often, not once the whole
            // batch is read: a full backlog waits for room only that long,
            // and the diagnostics show while the rest is read.
            if (read >= HandOverBytes || i + 1 == calls.size()) {
                handBack(answers, read);
                answers.clear();
                read = 0;
            }
        }
    }
}

// On the thread: passes answers on and counts read off the backlog.
void BackgroundScanner::handBack(std::vector<Answer> &answers, qsizetype read)
{
    {
        std::lock_guard lock(m_mutex);
        m_backlog -= read;
        m_answers.insert(m_answers.end(), std::make_move_iterator(answers.begin()),
                         std::make_move_iterator(answers.end()));
        if (!m_deliveryScheduled) {
            m_deliveryScheduled = true;
            QMetaObject::invokeMethod(
                this, [this] { deliver(); }, Qt::QueuedConnection);
        }
    }
    m_backlogShrank.notify_all();
}

void BackgroundScanner::deliver()
{
    QElapsedTimer clock;
    clock.start();
    std::vector<Answer> answers;
    {
        std::lock_guard lock(m_mutex);
        answers.swap(m_answers);
        m_deliveryScheduled = false;
    }
    bool grown = false;
    size_t next = 0;
    while (next < answers.size()) {
        Answer &answer = answers[next++];
        m_answered += answer.calls;
        if (answer.generation != m_generation.load(std::memory_order_relaxed))
            continue;
        if (!answer.found.empty()) {
            m_found.insert(m_found.end(), std::make_move_iterator(answer.found.begin()),
                           std::make_move_iterator(answer.found.end()));
            grown = true;
        }
        for (qsizetype index : answer.repeated) {
            if (index >= 0 && size_t(index) < m_found.size()) {
                ++m_found[size_t(index)].repeats;
                grown = true;
            }
        }
        if (answer.endsStep) {
            if (std::exchange(grown, false))
                Q_EMIT grew();
            Q_EMIT stepEnded();
        }
        // Many answers at once (the window was busy) are taken a part at a
        // time: the output paints between the parts.
        if (clock.elapsed() >= DeliverSliceMs)
            break;
    }
    if (next < answers.size()) {
        std::lock_guard lock(m_mutex);
        m_answers.insert(m_answers.begin(),
                         std::make_move_iterator(answers.begin() + qsizetype(next)),
                         std::make_move_iterator(answers.end()));
        if (!m_deliveryScheduled) {
            m_deliveryScheduled = true;
            QMetaObject::invokeMethod(
                this, [this] { deliver(); }, Qt::QueuedConnection);
        }
    }
    if (grown)
        Q_EMIT grew();
    if (!isWorking())
        Q_EMIT caughtUp();
}

// When bytes more would pass the limit, what is not handed over yet goes
// first (its reading is what makes room), and then the thread is waited for.
void BackgroundScanner::waitForRoom(qsizetype bytes)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_backlog + m_unsentBytes + bytes <= BacklogLimit)
            return;
    }
    handOver();
    std::unique_lock lock(m_mutex);
    m_backlogShrank.wait(lock, [this] { return m_backlog <= BacklogLimit; });
}
