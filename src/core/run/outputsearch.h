#pragma once

#include "core/run/outputbuffer.h"

#include <QRegularExpression>
#include <QString>

#include <vector>

// Finds every match of a pattern in the shown text of an OutputBuffer, a
// slice at a time so that the caller can keep its event loop going between
// slices, and goes on with the lines that arrive later. A case-sensitive
// literal is searched in the stored bytes of the plain lines, chunk by chunk;
// everything else line by line in the shown text. The line still open at the
// end of the buffer is searched again each time it has changed. A match never
// spans lines.
class OutputSearch
{
public:
    struct Options
    {
        QString pattern;
        bool caseSensitive = false;
        bool regularExpression = false;
    };

    struct Match
    {
        qsizetype line = 0;
        qsizetype column = 0; // UTF-16 units of the shown line
        qsizetype length = 0;
    };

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
    }
    // Searches on for about budgetMs milliseconds; true when every line of the
    // buffer has been searched.
    bool step(int budgetMs);
    bool isComplete() const;
    // Every match on the lines before this one has been found.
    qsizetype searchedLines() const { return m_nextLine; }

    qsizetype count() const { return qsizetype(m_matches.size() + m_tail.size()); }
    const Match &at(qsizetype index) const;
    // The first match that starts at or after position, or count().
    qsizetype indexAtOrAfter(OutputPosition position) const;
    // The matches of line: [first, first + n).
    std::pair<qsizetype, qsizetype> matchesOfLine(qsizetype line) const;

private:
    bool usesBytes() const;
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
    qsizetype m_nextLine = 0;     // the first finished line not yet searched
    bool m_tailSearched = false;
};
