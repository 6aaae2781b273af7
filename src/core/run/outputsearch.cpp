#include "core/run/outputsearch.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace {

// Bytes of plain lines searched between two looks at the clock.
constexpr qint64 BytesPerRound = 4 << 20;
constexpr qsizetype LinesPerRound = 4096;
// The most lines and UTF-16 units handed to the expression's thread at once,
// and the most batches it is given ahead: enough to keep it busy, little
// enough to drop quickly when the search starts over.
constexpr qsizetype LinesPerBatch = 1024;
constexpr qsizetype UnitsPerBatch = 1 << 20;
constexpr int BatchesAhead = 2;

// UTF-16 units that the UTF-8 bytes decode to (valid input; invalid bytes are
// counted as if each made one unit).
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto b = uchar(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0; // a surrogate pair
    }
    return units;
}

// The byte of the needle to look for first with memchr: the one least common
// in ordinary text, so that few places have to be compared.
qsizetype rarestByte(QByteArrayView needle)
{
    static const QByteArrayView common = " etaoinsrhldcumfpgwybvkxjqz";
    qsizetype best = needle.size() - 1;
    qsizetype bestRank = -1;
    for (qsizetype i = needle.size(); i-- > 0;) {
        const char c = needle[i];
        const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        const qsizetype found = common.indexOf(lower);
        const qsizetype rank = found < 0 ? 20 : found;
        if (rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

bool before(const OutputSearch::Match &match, OutputPosition position)
{
    return OutputPosition{match.line, match.column} < position;
}

} // namespace

OutputSearch::OutputSearch(const OutputBuffer &buffer)
    : m_buffer(buffer)
{}

void OutputSearch::start(const Options &options)
{
    m_options = options;
    m_needle = options.pattern.toUtf8();
    m_valid = true;
    if (options.regularExpression) {
        m_expression.setPattern(options.pattern);
        m_expression.setPatternOptions(options.caseSensitive
                                           ? QRegularExpression::NoPatternOption
                                           : QRegularExpression::CaseInsensitiveOption);
        m_valid = m_expression.isValid();
    }
    restart();
}

void OutputSearch::restart()
{
    m_matches.clear();
    m_matches.shrink_to_fit();
    m_tail.clear();
    m_nextLine = 0;
    m_tailSearched = false;
    if (m_options.regularExpression && m_valid && !m_options.pattern.isEmpty())
        m_worker.begin(m_options.pattern, m_expression.patternOptions());
    else
        m_worker.cancel();
    m_doneLine = 0;
    m_mayWait = true;
    ++m_tailVersion;
    m_tailSubmitted = 0;
    m_limitLine = -1;
}

QString OutputSearch::errorString() const
{
    return m_valid ? QString() : m_expression.errorString();
}

bool OutputSearch::isComplete() const
{
    return m_options.pattern.isEmpty() || !m_valid ||
           (searchedLines() >= m_buffer.lineCount() - 1 && m_tailSearched);
}

bool OutputSearch::waitsForWorker() const
{
    if (!m_options.regularExpression || isComplete() || m_worker.outstanding() == 0)
        return false;
    const qsizetype openLine = m_buffer.lineCount() - 1;
    const bool allHandedOn =
        m_nextLine >= openLine && (m_tailSearched || m_tailSubmitted == m_tailVersion);
    return allHandedOn || m_worker.outstanding() >= BatchesAhead;
}

bool OutputSearch::usesBytes() const
{
    return m_options.caseSensitive && !m_options.regularExpression;
}

bool OutputSearch::step(int budgetMs)
{
    if (m_options.pattern.isEmpty() || !m_valid)
        return true;
    if (m_options.regularExpression)
        return stepExpression(budgetMs);
    QElapsedTimer clock;
    clock.start();
    const qsizetype openLine = m_buffer.lineCount() - 1;
    const std::vector<qsizetype> &special = m_buffer.finishedSpecialLines();
    // At least one round each time, so that every step makes progress.
    for (bool first = true; m_nextLine < openLine; first = false) {
        if (!first && clock.elapsed() >= budgetMs)
            return false;
        if (!usesBytes()) {
            // The clock is read after every line: one long line costs as
            // much as many short ones.
            const qsizetype end = qMin(openLine, m_nextLine + LinesPerRound);
            for (; m_nextLine < end; ++m_nextLine) {
                if (!first && clock.elapsed() >= budgetMs)
                    return false;
                first = false;
                searchLineText(m_nextLine, m_matches);
            }
            continue;
        }
        const auto nextSpecial = std::lower_bound(special.begin(), special.end(), m_nextLine);
        if (nextSpecial != special.end() && *nextSpecial == m_nextLine) {
            searchLineText(m_nextLine++, m_matches);
            continue;
        }
        const qsizetype runEnd =
            nextSpecial != special.end() ? qMin(*nextSpecial, openLine) : openLine;
        m_nextLine = searchPlainRun(m_nextLine, runEnd);
    }
    if (!m_tailSearched) {
        m_tail.clear();
        searchLineText(openLine, m_tail);
        m_tailSearched = true;
    }
    return true;
}

bool OutputSearch::stepExpression(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto noMoreWaiting = qScopeGuard([this] { m_mayWait = false; });
    const qsizetype openLine = m_buffer.lineCount() - 1;
    for (;;) {
        takeWorkerResults();
        // At least one line each time, so that every step makes progress.
        bool first = true;
        while (m_nextLine < openLine && m_worker.outstanding() < BatchesAhead &&
               (first || clock.elapsed() < budgetMs)) {
            first = false;
            ExpressionWorker::Batch batch;
            batch.firstLine = m_nextLine;
            qsizetype units = 0;
            while (m_nextLine < openLine && qsizetype(batch.lines.size()) < LinesPerBatch &&
                   units < UnitsPerBatch && (batch.lines.empty() || clock.elapsed() < budgetMs)) {
                batch.lines.push_back(m_buffer.lineText(m_nextLine++));
                units += batch.lines.back().size();
            }
            m_worker.submit(std::move(batch));
        }
        if (m_nextLine >= openLine && !m_tailSearched && m_tailSubmitted != m_tailVersion) {
            // The open line, tagged with its version: an answer for a line
            // that has changed since is dropped.
            ExpressionWorker::Batch batch;
            batch.firstLine = openLine;
            batch.lines.push_back(m_buffer.lineText(openLine));
            batch.tag = m_tailVersion;
            m_tailSubmitted = m_tailVersion;
            m_worker.submit(std::move(batch));
        }
        if (isComplete())
            return true;
        // What the thread finishes within the budget of the first step is
        // taken at once: a short output is searched in one step, as with the
        // other kinds. Later steps only take what is there, so that steps
        // following one another never add their waits up.
        const qint64 left = budgetMs - clock.elapsed();
        if (!m_mayWait || left <= 0 || m_worker.outstanding() == 0 ||
            !m_worker.waitForResult(int(left)))
            return false;
    }
}

void OutputSearch::takeWorkerResults()
{
    for (ExpressionWorker::Result &result : m_worker.takeResults()) {
        const bool current = result.tag == 0 || result.tag == m_tailVersion;
        if (current && m_limitLine < 0 && !result.limitLines.empty())
            m_limitLine = result.limitLines.front();
        if (result.tag == 0) {
            m_matches.insert(m_matches.end(), result.matches.begin(), result.matches.end());
            m_doneLine = result.firstLine + result.lineCount;
        } else if (result.tag == m_tailVersion) {
            m_tail = std::move(result.matches);
            m_tailSearched = true;
        }
    }
}

qsizetype OutputSearch::searchPlainRun(qsizetype first, qsizetype end)
{
    // At most a round's worth of bytes, in whole lines.
    const qint64 from = m_buffer.lineStart(first);
    qint64 to = m_buffer.lineStart(end);
    if (to - from > BytesPerRound) {
        end = qMax(first + 1, m_buffer.lineAt(from + BytesPerRound));
        to = m_buffer.lineStart(end);
    }
    std::vector<qint64> offsets;
    searchBytes(from, to, offsets);
    addByteMatches(offsets, first);
    return end;
}

void OutputSearch::searchBytes(qint64 from, qint64 to, std::vector<qint64> &offsets) const
{
    const qsizetype n = m_needle.size();
    const qsizetype chunkBytes = m_buffer.chunkBytes();
    const std::vector<QByteArray> &chunks = m_buffer.chunks();
    const qsizetype key = rarestByte(m_needle);
    const char keyByte = m_needle[key];
    const char *needle = m_needle.constData();
    auto scan = [&](const char *data, qsizetype size, qint64 base, qsizetype limit) {
        // Matches that start before limit (those starting later belong to
        // the next piece), not overlapping: each search goes on after a match.
        const char *at = data; // the earliest place a match may start
        const char *end = data + size;
        while (end - at >= n) {
            const void *found = std::memchr(at + key, keyByte, size_t(end - at - n + 1));
            if (!found)
                break;
            const char *start = static_cast<const char *>(found) - key;
            if (std::memcmp(start, needle, size_t(n)) != 0) {
                at = start + 1;
                continue;
            }
            if (start - data >= limit)
                break;
            offsets.push_back(base + (start - data));
            at = start + n;
        }
    };
    for (qint64 at = from; at < to;) {
        const auto chunk = size_t(at / chunkBytes);
        const auto pos = qsizetype(at % chunkBytes);
        const auto length = qsizetype(qMin<qint64>(chunks[chunk].size() - pos, to - at));
        scan(chunks[chunk].constData() + pos, length, at, length);
        at += length;
        if (at < to && n > 1) {
            // Matches that cross into the next chunk.
            QByteArray seam =
                m_buffer.bytes(at - qMin<qint64>(n - 1, length), qMin(to, at + n - 1));
            const qint64 seamStart = at - qMin<qint64>(n - 1, length);
            const std::size_t before = offsets.size();
            scan(seam.constData(), seam.size(), seamStart, qsizetype(at - seamStart));
            // A match inside the first part was found already by the chunk scan.
            offsets.erase(std::remove_if(offsets.begin() + qsizetype(before), offsets.end(),
                                         [&](qint64 o) { return o + n <= at; }),
                          offsets.end());
        }
    }
}

void OutputSearch::addByteMatches(const std::vector<qint64> &offsets, qsizetype firstLine)
{
    const qsizetype length = m_options.pattern.size();
    qsizetype line = firstLine;
    qint64 lineStart = m_buffer.lineStart(line);
    qint64 nextStart = m_buffer.lineStart(line + 1);
    qint64 counted = lineStart; // columns are known up to this byte
    qsizetype column = 0;
    QByteArray scratch;
    for (const qint64 offset : offsets) {
        if (offset >= nextStart) {
            // Matches are near one another: step on a few lines, else look up.
            int steps = 0;
            while (offset >= nextStart && ++steps < 16)
                nextStart = m_buffer.lineStart(++line + 1);
            if (offset >= nextStart) {
                line = m_buffer.lineAt(offset);
                nextStart = m_buffer.lineStart(line + 1);
            }
            lineStart = m_buffer.lineStart(line);
            counted = lineStart;
            column = 0;
        }
        column += utf16Length(m_buffer.view(counted, offset, scratch));
        counted = offset;
        m_matches.push_back({line, column, length});
    }
}

void OutputSearch::searchLineText(qsizetype line, std::vector<Match> &into) const
{
    const QString text = m_buffer.lineText(line);
    const Qt::CaseSensitivity cs =
        m_options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype n = m_options.pattern.size();
    for (qsizetype at = text.indexOf(m_options.pattern, 0, cs); at >= 0;
         at = text.indexOf(m_options.pattern, at + n, cs))
        into.push_back({line, at, n});
}

const OutputSearch::Match &OutputSearch::at(qsizetype index) const
{
    const auto finished = qsizetype(m_matches.size());
    return index < finished ? m_matches[size_t(index)] : m_tail[size_t(index - finished)];
}

qsizetype OutputSearch::indexAtOrAfter(OutputPosition position) const
{
    const auto inFinished = std::partition_point(
        m_matches.begin(), m_matches.end(), [&](const Match &m) { return before(m, position); });
    if (inFinished != m_matches.end())
        return qsizetype(inFinished - m_matches.begin());
    const auto inTail = std::partition_point(m_tail.begin(), m_tail.end(),
                                             [&](const Match &m) { return before(m, position); });
    return qsizetype(m_matches.size()) + qsizetype(inTail - m_tail.begin());
}

std::pair<qsizetype, qsizetype> OutputSearch::matchesOfLine(qsizetype line) const
{
    const qsizetype first = indexAtOrAfter({line, 0});
    const qsizetype end = indexAtOrAfter({line + 1, 0});
    return {first, end - first};
}
