#include "core/diagnostics/logreader.h"

#include "core/diagnostics/runrecorder.h"

#include <QByteArrayList>
#include <QDir>
#include <QRegularExpression>

namespace {

const QByteArray OpeningRule = "# /" + QByteArray(53, '-');
const QByteArray ClosingRule = "# \\" + QByteArray(53, '-');
const QByteArray IssuePrefix = "# | ";
const QByteArray FolderPrefix = "# | in ";
const QByteArray StyleReset = "\x1b[0m";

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

// The banner that starts at lines[i], if one does.
Banner bannerAt(const QByteArrayList &lines, qsizetype i)
{
    if (i + 2 >= lines.size() || withoutCr(lines.at(i)) != OpeningRule)
        return {};
    const QByteArray issue = withoutCr(lines.at(i + 1));
    if (!issue.startsWith(IssuePrefix))
        return {};
    Banner banner;
    banner.issue = QString::fromUtf8(issue.mid(IssuePrefix.size()));
    const QByteArray next = withoutCr(lines.at(i + 2));
    if (next == ClosingRule) {
        banner.lines = 3;
        return banner;
    }
    if (!next.startsWith("# | [") || !next.endsWith(']') || i + 3 >= lines.size())
        return {};
    banner.status = QString::fromUtf8(next.mid(5, next.size() - 6));
    qsizetype closing = i + 3;
    const QByteArray folder = withoutCr(lines.at(closing));
    if (folder.startsWith(FolderPrefix)) {
        banner.folder = QString::fromUtf8(folder.mid(FolderPrefix.size()));
        ++closing;
    }
    if (closing >= lines.size() || withoutCr(lines.at(closing)) != ClosingRule)
        return {};
    banner.lines = closing + 1 - i;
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

class Walk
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

} // namespace

namespace LogReader {

void read(const QByteArray &log, const QString &directory, RunRecorder &recorder)
{
    QByteArrayList lines = log.split('\n');
    // A final line end leaves an empty piece that is no line.
    const bool endsWithNewline = log.endsWith('\n');
    if (endsWithNewline)
        lines.removeLast();
    Walk walk(directory, recorder);
    // Output before the first banner is a build's plain output.
    recorder.beginUnframed(QDir::cleanPath(directory));
    for (qsizetype i = 0; i < lines.size();) {
        const Banner banner = bannerAt(lines, i);
        if (banner.lines > 0) {
            walk.banner(banner);
            i += banner.lines;
            continue;
        }
        walk.line(lines.at(i), i + 1 == lines.size() && !endsWithNewline);
        ++i;
    }
    recorder.finish();
}

} // namespace LogReader
