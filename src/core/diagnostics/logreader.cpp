#include "core/diagnostics/logreader.h"

#include "core/diagnostics/runrecorder.h"

#include <QDir>
#include <QRegularExpression>

#include <utility>

namespace {

const QByteArray OpeningRule = "# /" + QByteArray(53, '-');
const QByteArray ClosingRule = "# \\" + QByteArray(53, '-');
const QByteArray IssuePrefix = "# | ";
const QByteArray FolderPrefix = "# | in ";
const QByteArray StyleReset = "\x1b[0m";
// A line longer than this is no banner's and no status line: it is passed
// on as it comes, so that a log without line ends is not held in memory.
constexpr qsizetype MaxHeldLine = 64 * 1024;

struct Banner
{
    QString issue;
    QString status;
    QString folder;      // the folder the step ran in; empty when not named
    qsizetype lines = 0; // 0: no banner here
};

// A line without its CR, and without the style reset that kestrune-run puts
// before its own lines when it passes escapes through.
QByteArray withoutCr(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith(StyleReset))
        line.remove(0, StyleReset.size());
    return line;
}

// The banner that starts the held lines, if one does. Undecided while more
// lines to come could still make one.
Banner bannerAt(const std::deque<QByteArray> &lines, bool more, bool *undecided)
{
    *undecided = false;
    if (lines.empty() || withoutCr(lines.front()) != OpeningRule)
        return {};
    if (lines.size() < 3) {
        *undecided = more;
        return {};
    }
    const QByteArray issue = withoutCr(lines.at(1));
    if (!issue.startsWith(IssuePrefix))
        return {};
    Banner banner;
    banner.issue = QString::fromUtf8(issue.mid(IssuePrefix.size()));
    const QByteArray next = withoutCr(lines.at(2));
    if (next == ClosingRule) {
        banner.lines = 3;
        return banner;
    }
    if (!next.startsWith("# | [") || !next.endsWith(']'))
        return {};
    banner.status = QString::fromUtf8(next.mid(5, next.size() - 6));
    // The folder line, when the banner names the step's folder.
    qsizetype closing = 3;
    if (lines.size() <= size_t(closing)) {
        *undecided = more;
        return {};
    }
    const QByteArray folder = withoutCr(lines.at(closing));
    if (folder.startsWith(FolderPrefix)) {
        banner.folder = QString::fromUtf8(folder.mid(FolderPrefix.size()));
        ++closing;
        if (lines.size() <= size_t(closing)) {
            *undecided = more;
            return {};
        }
    }
    if (withoutCr(lines.at(closing)) != ClosingRule)
        return {};
    banner.lines = closing + 1;
    return banner;
}

// The status line after a step's output: "# exit code N after T s",
// "# ended by signal N (name) after T s", "# output ended after T s, ...".
bool statusLine(const QByteArray &line, ChildOutcome *outcome)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^# (?:exit code (?<code>-?\d+)|ended by signal (?<signal>\d+) \(.*\)|output ended) after (?<seconds>\d+(?:\.\d+)?) s(?:; output ended (?<late>\d+(?:\.\d+)?) s after the start)?(?:, but process (?<pid>\d+) is still running)?$)"));
    const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(withoutCr(line)));
    if (!m.hasMatch())
        return false;
    if (m.hasCaptured(u"code")) {
        outcome->end = ChildOutcome::End::Exited;
        outcome->exitCode = m.capturedView(u"code").toInt();
    } else if (m.hasCaptured(u"signal")) {
        outcome->end = ChildOutcome::End::Signalled;
        outcome->signalNumber = m.capturedView(u"signal").toInt();
    } else {
        outcome->end = ChildOutcome::End::StillRunning;
        outcome->pid = m.capturedView(u"pid").toLongLong();
    }
    outcome->durationMs = qint64(m.capturedView(u"seconds").toDouble() * 1000.0 + 0.5);
    if (m.hasCaptured(u"late"))
        outcome->outputEndMs = qint64(m.capturedView(u"late").toDouble() * 1000.0 + 0.5);
    return true;
}

} // namespace

class LogReader::Walk
{
public:
    Walk(const QString &directory, RunRecorder &recorder)
        : m_directory(QDir::cleanPath(directory))
        , m_recorder(recorder)
    {}

    void banner(const Banner &b)
    {
        // A banner that names its folder says where the step ran.
        if (!b.folder.isEmpty()) {
            m_recorder.echoed(b.issue, b.status, QDir::cleanPath(b.folder));
            m_inStep = b.status == QLatin1String("success") && !RunRecorder::isRunBanner(b.issue);
            const RunRecorder::Step *step =
                m_recorder.steps().isEmpty() ? nullptr : &m_recorder.steps().last();
            if (step && step->directoryChange)
                m_inStep = false;
            m_directory = QDir::cleanPath(b.folder);
            return;
        }
        m_recorder.echoed(b.issue, b.status, m_directory);
        m_inStep = b.status == QLatin1String("success") && !RunRecorder::isRunBanner(b.issue);
        const RunRecorder::Step *step =
            m_recorder.steps().isEmpty() ? nullptr : &m_recorder.steps().last();
        if (step && step->directoryChange) {
            m_inStep = false;
            if (step->started())
                m_directory = QDir::cleanPath(QDir(m_directory).absoluteFilePath(b.issue.mid(3)));
        }
    }

    void line(const QByteArray &bytes, bool last)
    {
        if (!m_inStep && withoutCr(bytes).startsWith("# run ended after ")) {
            m_recorder.summarized(QString::fromUtf8(withoutCr(bytes)));
            return;
        }
        ChildOutcome outcome;
        if (m_inStep && statusLine(bytes, &outcome)) {
            m_recorder.stepEnded(outcome);
            m_inStep = false;
            return;
        }
        m_recorder.output(last ? bytes : bytes + '\n');
    }

private:
    QString m_directory;
    RunRecorder &m_recorder;
    bool m_inStep = false;
};

LogReader::LogReader(const QString &directory, RunRecorder &recorder)
    : m_recorder(recorder)
    , m_walk(std::make_unique<Walk>(directory, recorder))
{
    // Output before the first banner is a build's plain output.
    recorder.beginUnframed(QDir::cleanPath(directory));
}

LogReader::~LogReader() = default;

void LogReader::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype newline = bytes.indexOf('\n');
        const QByteArrayView piece = newline < 0 ? bytes : bytes.first(newline);
        if (m_passing) {
            // The rest of a line too long to be a banner's goes straight on.
            m_recorder.output(piece);
        } else {
            m_partial.append(piece);
            if (m_partial.size() > MaxHeldLine) {
                walkHeld(false);
                m_recorder.output(std::exchange(m_partial, {}));
                m_passing = true;
            }
        }
        if (newline < 0)
            return;
        bytes = bytes.sliced(newline + 1);
        if (m_passing) {
            m_recorder.output("\n");
            m_passing = false;
            continue;
        }
        m_held.push_back(std::exchange(m_partial, {}));
        walkHeld(true);
    }
}

void LogReader::finish()
{
    // A last line without its line end is a line all the same.
    const bool unterminated = !m_partial.isEmpty();
    if (unterminated)
        m_held.push_back(std::exchange(m_partial, {}));
    walkHeld(false, unterminated);
    m_passing = false;
    m_recorder.finish();
}

// Reads the held lines that can be told now: a banner once its lines are
// all there, any other line at once. unterminated: the last held line had
// no line end.
void LogReader::walkHeld(bool more, bool unterminated)
{
    while (!m_held.empty()) {
        bool undecided = false;
        const Banner banner = bannerAt(m_held, more, &undecided);
        if (undecided)
            return;
        if (banner.lines > 0) {
            m_walk->banner(banner);
            m_held.erase(m_held.begin(), m_held.begin() + banner.lines);
            continue;
        }
        const QByteArray line = std::move(m_held.front());
        m_held.pop_front();
        m_walk->line(line, unterminated && m_held.empty());
    }
}

void LogReader::read(const QByteArray &log, const QString &directory, RunRecorder &recorder)
{
    LogReader reader(directory, recorder);
    reader.feed(log);
    reader.finish();
}
