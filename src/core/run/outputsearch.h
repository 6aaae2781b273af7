#pragma once

#include "core/run/expressionworker.h"
#include "core/run/outputbuffer.h"

#include <QRegularExpression>
#include <QString>

#include <vector>

// Finds every match of a pattern in the shown text of an OutputBuffer, a
// slice at a time so that the caller can keep its event loop going between
// slices, and goes on with the lines that arrive later. A case-sensitive
// literal is searched in the stored bytes of the plain lines, chunk by chunk;
// everything else line by line in the shown text. A regular expression runs on
// a thread of its own (ExpressionWorker): the caller's slices only hand it the
// lines' text and take its answers, so that no pattern, however slow, holds
// the caller up. The line still open at the end of the buffer is searched
// again each time it has changed. A match never spans lines.
class OutputSearch
{
public:
    struct Options
    {
        QString pattern;
        bool caseSensitive = false;
        bool regularExpression = false;
    };

    using Match = ExpressionWorker::Match;

    explicit OutputSearch(const OutputBuffer &buffer);

    // Starts over with new options; an empty pattern finds nothing.
    void start(const Options &options);
    // Forgets every match (the buffer was cleared) and starts over.
    void restart();
    const Options &options() const { return m_options; }
    // False for a regular expression that does not compile; see errorString().
    bool isValid() const { return m_valid; }
    QString errorString() const;

    // The buffer grew: its open last line has to be searched again.
    void noteAppended()
    {
        m_tail.clear();
        m_tailSearched = false;
        ++m_tailVersion;
    }
    // Searches on for about budgetMs milliseconds; true when every line of the
    // buffer has been searched.
    bool step(int budgetMs);
    bool isComplete() const;
    // Every match on the lines before this one has been found.
    qsizetype searchedLines() const
    {
        return m_options.regularExpression ? m_doneLine : m_nextLine;
    }
    // True while step() can do nothing but wait for the expression's thread,
    // which calls the function given to setResultReady() when it has more.
    bool waitsForWorker() const;
    // Called on another thread whenever the expression's thread has answers
    // for step() to take.
    void setResultReady(std::function<void()> notify)
    {
        m_worker.setResultReady(std::move(notify));
    }
    // The first line on which the expression gave up at PCRE2's match limit
    // (its matches there may be missing), or -1.
    qsizetype limitLine() const { return m_limitLine; }

    qsizetype count() const { return qsizetype(m_matches.size() + m_tail.size()); }
    const Match &at(qsizetype index) const;
    // The first match that starts at or after position, or count().
    qsizetype indexAtOrAfter(OutputPosition position) const;
    // The matches of line: [first, first + n).
    std::pair<qsizetype, qsizetype> matchesOfLine(qsizetype line) const;

private:
    bool usesBytes() const;
    bool stepExpression(int budgetMs);
    void takeWorkerResults();
    qsizetype searchPlainRun(qsizetype first, qsizetype end);
    void searchBytes(qint64 from, qint64 to, std::vector<qint64> &offsets) const;
    void addByteMatches(const std::vector<qint64> &offsets, qsizetype firstLine);
    void searchLineText(qsizetype line, std::vector<Match> &into) const;

    const OutputBuffer &m_buffer;
    Options m_options;
    QByteArray m_needle; // the pattern as UTF-8, for the byte search
    QRegularExpression m_expression;
    bool m_valid = true;
    std::vector<Match> m_matches; // on the finished lines, in order
    std::vector<Match> m_tail;    // on the open last line
    qsizetype m_nextLine = 0;     // the first finished line not yet searched (or handed on)
    bool m_tailSearched = false;
    // The expression's thread and what it has been given.
    ExpressionWorker m_worker;
    qsizetype m_doneLine = 0;    // the first finished line whose answer has not come
    quint64 m_tailVersion = 1;   // raised whenever the open line changes
    quint64 m_tailSubmitted = 0; // the version of the open line handed on last
    qsizetype m_limitLine = -1;
    bool m_mayWait = true; // the first step after a start waits for answers
};
