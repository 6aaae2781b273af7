#pragma once

#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs a regular expression over batches of lines on a thread of its own, so
// that a pattern however slow (PCRE2 may back-track for a long time before it
// gives up at its match limit) never holds up the thread that asks. Batches
// are done in the order they come; begin() cancels whatever was asked before
// at the next line, and the answers to it are dropped.
class ExpressionWorker
{
public:
    struct Match
    {
        qsizetype line = 0;
        qsizetype column = 0; // UTF-16 units of the shown line
        qsizetype length = 0;
    };

    struct Batch
    {
        qsizetype firstLine = 0;
        std::vector<QString> lines;
        quint64 tag = 0; // handed back with the result, for the caller's own use
    };

    struct Result
    {
        qsizetype firstLine = 0;
        qsizetype lineCount = 0;
        quint64 tag = 0;
        std::vector<Match> matches;
        // Lines on which the expression gave up at the match limit (the
        // matches found on them before that are kept).
        std::vector<qsizetype> limitLines;
    };

    ExpressionWorker() = default;
    ~ExpressionWorker();
    ExpressionWorker(const ExpressionWorker &) = delete;
    ExpressionWorker &operator=(const ExpressionWorker &) = delete;

    // Forgets every batch and result and takes a new expression.
    void begin(const QString &pattern, QRegularExpression::PatternOptions options);
    // Drops every batch and result without starting anything new.
    void cancel();
    void submit(Batch batch);
    // The results that have come in since the last call, in order.
    std::vector<Result> takeResults();
    // Batches handed in whose results have not been taken yet.
    int outstanding() const;
    // Waits at most ms milliseconds until a result is there to take (or
    // nothing is outstanding); true when one is.
    bool waitForResult(int ms);

    // Called on the worker's thread each time a result is ready; set it
    // before the first submit().
    void setResultReady(std::function<void()> notify) { m_notify = std::move(notify); }

    // Every match of expression on text, given the number line; false when
    // PCRE2 gave up on it (its match limit) and the matches may be short.
    static bool matchLine(const QRegularExpression &expression, const QString &text, qsizetype line,
                          std::vector<Match> &into);

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // a batch came, or the end
    std::condition_variable m_ready; // a result came
    std::deque<Batch> m_batches;
    std::vector<Result> m_results;
    QString m_pattern;
    QRegularExpression::PatternOptions m_options;
    std::atomic<quint64> m_generation = 0; // raised by begin() and cancel()
    int m_outstanding = 0;
    bool m_stop = false;
    std::function<void()> m_notify;
    std::thread m_thread;
};
