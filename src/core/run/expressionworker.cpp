/*
 * Matches a regular expression against batches of lines on a background thread. submit() queues a
 * batch and wakes run(), which works through it without holding the lock and queues a Result for
 * takeResults(). m_mutex guards the queues, the pattern and the counter. begin() and cancel()
 * raise m_generation, by which run() notices that the batch in hand is out of date; begin() must
 * set the pattern before its batches are submitted.
 */
#include "core/run/expressionworker.h"

ExpressionWorker::~ExpressionWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        // Makes run() leave its batch at the next line, so that the join need not wait for the
        // rest.
        ++m_generation;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ExpressionWorker::begin(const QString &pattern, QRegularExpression::PatternOptions options)
{
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_pattern = pattern;
    m_options = options;
    m_batches.clear();
    m_results.clear();
    // A batch already taken by run() is forgotten here too: its generation no longer matches, so
    // its result is never queued.
    m_outstanding = 0;
}

void ExpressionWorker::cancel()
{
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_batches.clear();
    m_results.clear();
    m_outstanding = 0;
}

void ExpressionWorker::submit(Batch batch)
{
    {
        const std::lock_guard lock(m_mutex);
        m_batches.push_back(std::move(batch));
        ++m_outstanding;
        // The thread starts with the first batch, so that a view that never
        // searches an expression has none.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

std::vector<ExpressionWorker::Result> ExpressionWorker::takeResults()
{
    const std::lock_guard lock(m_mutex);
    // Batches count until their results are taken: with three submitted and two results ready, one
    // stays outstanding.
    m_outstanding -= int(m_results.size());
    return std::exchange(m_results, {});
}

int ExpressionWorker::outstanding() const
{
    const std::lock_guard lock(m_mutex);
    return m_outstanding;
}

bool ExpressionWorker::waitForResult(int ms)
{
    std::unique_lock lock(m_mutex);
    // The second condition keeps a caller with nothing submitted from sleeping the full time.
    m_ready.wait_for(lock, std::chrono::milliseconds(ms),
                     [this] { return !m_results.empty() || m_outstanding == 0; });
    return !m_results.empty();
}

bool ExpressionWorker::matchLine(const QRegularExpression &expression, const QString &text,
                                 qsizetype line, std::vector<Match> &into)
{
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Empty matches are skipped: "a*" on "baa" gives only column 1, length 2.
        if (match.capturedLength() > 0)
            into.push_back({line, match.capturedStart(), match.capturedLength()});
    }
    // The iterator turns invalid when a match attempt failed with an error
    // (the match limit) rather than finding nothing.
    return it.isValid();
}

void ExpressionWorker::run()
{
    QRegularExpression expression;
    // begin() raises the generation above 0, so its first batch compiles the pattern and later
    // ones of that generation reuse it.
    quint64 compiledFor = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_batches.empty(); });
        if (m_stop)
            return;
        Batch batch = std::move(m_batches.front());
        m_batches.pop_front();
        // Read under the same lock as the pattern, so that the two belong together.
        const quint64 generation = m_generation;
        if (compiledFor != generation) {
            expression = QRegularExpression(m_pattern, m_options);
            compiledFor = generation;
        }
        lock.unlock();

        Result result;
        result.firstLine = batch.firstLine;
        result.tag = batch.tag;
        bool cancelled = false;
        for (std::size_t i = 0; i < batch.lines.size(); ++i) {
            const qsizetype line = batch.firstLine + qsizetype(i);
            if (!matchLine(expression, batch.lines[i], line, result.matches))
                result.limitLines.push_back(line);
            ++result.lineCount;
            // Looked at after every line, so that a new search need not wait
            // for the rest of an old batch.
            cancelled = m_generation.load(std::memory_order_relaxed) != generation;
            if (cancelled)
                break;
        }

        lock.lock();
        // Checked again under the lock, since begin() or cancel() may have come after the last
        // line. A stale result queued here would mix with new ones and make takeResults() subtract
        // a batch no longer counted.
        if (cancelled || m_generation != generation)
            continue;
        m_results.push_back(std::move(result));
        // Released so that the callback may call takeResults() or submit(), which lock the mutex
        // themselves.
        lock.unlock();
        m_ready.notify_all();
        if (m_notify)
            m_notify();
        lock.lock();
    }
}
