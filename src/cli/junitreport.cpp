/*
 * Turns recorded runs into a JUnit XML document, with one testsuite per run and one testcase per
 * step, and writes it to a file. The overloads for a single recorder wrap it in a list of one
 * suite, so all reports take the same path. xml() first goes through the steps to add up failures
 * and times, then streams the elements, and writeCase() adds the failure details of a step from
 * the recorder's diagnostics and output tail. The suites hold plain pointers to their recorders,
 * which must be non-null and outlive the call.
 */
#include "cli/junitreport.h"

#include "cli/problemreport.h"
#include "core/diagnostics/runrecorder.h"
#include "core/diagnostics/terminalescapes.h"
#include "core/project/fileaccess.h"

#include <QByteArrayList>
#include <QXmlStreamWriter>

namespace JunitReport {

namespace {

// XML 1.0 cannot hold most control characters, not even as references;
// they become U+FFFD, as do unpaired surrogates.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid pair is copied whole, and ++i steps over its low half, which the next round
        // would otherwise take for an unpaired one and replace.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() ||
                   u == 0xfffe || u == 0xffff) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Fixed notation with three decimals and a point whatever the locale: 1.5 gives 1.500.
QString seconds(double value)
{
    return QString::number(value, 'f', 3);
}

QString lastLines(const QByteArray &bytes, int count)
{
    QByteArrayList lines = TerminalEscapes::strip(bytes).split('\n');
    // Output ending in a line break splits into one empty piece too many: "a\nb\n" gives a, b and
    // an empty one. Without this step that piece would use up one of the count lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return QString::fromUtf8(lines.join('\n')) + u'\n';
}

QString failureMessage(const RunRecorder::Step &step)
{
    // These steps are described by their status text; the outcome is consulted only for a started
    // step that is not a directory change.
    if (!step.started() || step.directoryChange)
        return step.status;
    switch (step.outcome.end) {
    case ChildOutcome::End::Exited:
        return QStringLiteral("exit code ") + QString::number(step.outcome.exitCode);
    case ChildOutcome::End::Signalled:
        return QStringLiteral("ended by signal ") + QString::number(step.outcome.signalNumber);
    case ChildOutcome::End::StillRunning:
        break;
    }
    return QStringLiteral("failed");
}

// Puts the step's own diagnostics first, then the tail of its output, with an empty line between
// them only when both exist. A diagnostic belongs to the step whose index it carries.
QString failureText(const RunRecorder &recorder, int index)
{
    QString text;
    for (const Diagnostic &d : recorder.diagnostics()) {
        if (d.step == index)
            text += ProblemReport::line(d);
    }
    const RunRecorder::Step &step = recorder.steps().at(index);
    if (!step.outputTail.isEmpty()) {
        if (!text.isEmpty())
            text += u'\n';
        text +=
            QStringLiteral("Last lines of the output:\n") + lastLines(step.outputTail, TailLines);
    }
    return text;
}

// A CI server keys its results by the case's name: steps with the same
// command line get their number, so that no two cases share a name.
QString caseName(const RunRecorder &recorder, int index)
{
    const QString &line = recorder.steps().at(index).commandLine;
    // The step itself is counted, so a unique command line gives 1 and stays as it is. For make,
    // test, make the names are "make (step 1)", "test" and "make (step 3)"; the number is the
    // place in the run, not among the equal ones.
    int same = 0;
    for (const RunRecorder::Step &step : recorder.steps())
        same += step.commandLine == line ? 1 : 0;
    if (same < 2)
        return line;
    return line + QStringLiteral(" (step ") + QString::number(index + 1) + u')';
}

void writeCase(QXmlStreamWriter &xml, const RunRecorder &recorder, int index,
               const QString &suiteName)
{
    const RunRecorder::Step &step = recorder.steps().at(index);
    xml.writeStartElement(QStringLiteral("testcase"));
    // The stream writer escapes markup such as < and &, but text from the run can also hold
    // characters that XML forbids, so it passes through xmlSafe() first.
    xml.writeAttribute(QStringLiteral("name"), xmlSafe(caseName(recorder, index)));
    xml.writeAttribute(QStringLiteral("classname"), xmlSafe(suiteName));
    xml.writeAttribute(QStringLiteral("time"), seconds(step.seconds()));
    // A step that succeeded gets a testcase without children, which JUnit readers take as passed.
    if (step.failed()) {
        xml.writeStartElement(QStringLiteral("failure"));
        xml.writeAttribute(QStringLiteral("message"), xmlSafe(failureMessage(step)));
        xml.writeAttribute(QStringLiteral("type"), step.started() ? QStringLiteral("failed")
                                                                  : QStringLiteral("not started"));
        xml.writeCharacters(xmlSafe(failureText(recorder, index)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

QByteArray xml(const RunRecorder &recorder, const QString &suiteName)
{
    return xml(QList<Suite>{{&recorder, suiteName}});
}

QByteArray xml(const QList<Suite> &suites)
{
    // The root element carries the totals as attributes, and the stream writer can add attributes
    // only before the element's content, so the sums must be known before the first suite is
    // written. failures and times keep one entry per suite, in the order of suites, for the second
    // loop.
    int allFailures = 0;
    qsizetype allTests = 0;
    double allTime = 0;
    QList<int> failures;
    QList<double> times;
    for (const Suite &suite : suites) {
        int failed = 0;
        double total = 0;
        for (const RunRecorder::Step &step : suite.recorder->steps()) {
            failed += step.failed() ? 1 : 0;
            total += step.seconds();
        }
        failures.append(failed);
        times.append(total);
        allFailures += failed;
        allTests += suite.recorder->steps().size();
        allTime += total;
    }
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("tests"), QString::number(allTests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(allFailures));
    // Every failed step is reported as a failure, including one that did not start, so the error
    // counts stay 0.
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("time"), seconds(allTime));
    for (qsizetype s = 0; s < suites.size(); ++s) {
        const RunRecorder &recorder = *suites[s].recorder;
        const QString &suiteName = suites[s].name;
        xml.writeStartElement(QStringLiteral("testsuite"));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(suiteName));
        xml.writeAttribute(QStringLiteral("tests"), QString::number(recorder.steps().size()));
        xml.writeAttribute(QStringLiteral("failures"), QString::number(failures[s]));
        xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("time"), seconds(times[s]));
        for (int i = 0; i < recorder.steps().size(); ++i)
            writeCase(xml, recorder, i, suiteName);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool write(const QString &path, const RunRecorder &recorder, const QString &suiteName,
           QString *error)
{
    return write(path, QList<Suite>{{&recorder, suiteName}}, error);
}

bool write(const QString &path, const QList<Suite> &suites, QString *error)
{
    QString reason;
    // The whole document is built in memory before the file is touched. *error is set only on
    // failure.
    if (!FileAccess::writeAll(path, xml(suites), &reason)) {
        *error =
            QStringLiteral("cannot write the JUnit report ") + path + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

} // namespace JunitReport
