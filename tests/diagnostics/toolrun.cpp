/*
 * Runs a build tool on sources written for a test and turns what the scanner finds in its output
 * into short text rows. The bytes that run collects can go to diagnose, and mismatch renders the
 * result through compact to compare it with the expected rows. No state is kept between the calls,
 * so the caller passes the same directory to each step that needs it.
 */
#include "toolrun.h"

#include "core/diagnostics/diagnosticscanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ToolRun {

bool installed(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool writeFiles(const QString &directory, const QMap<QString, QByteArray> &files)
{
    // Stops at the first failure and leaves the files written so far in place. A short write
    // counts as a failure too.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = directory + u'/' + it.key();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

Output run(const QString &directory, const QStringList &command,
           const QMap<QString, QString> &extra)
{
    Output output;
    if (!installed(command.constFirst()))
        return output;
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Under a make that runs the tests, these would be inherited and change a nested make's
    // options and the level it prints in its messages.
    environment.remove(QStringLiteral("MAKEFLAGS"));
    environment.remove(QStringLiteral("MFLAGS"));
    environment.remove(QStringLiteral("MAKELEVEL"));
    // Added last, so that a caller's value replaces the LC_ALL set above.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.start(command.constFirst(), command.mid(1));
    // A failed start or a timeout also leaves ran false. The exit code is not looked at, since a
    // compiler given broken sources is meant to fail.
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
        return output;
    output.ran = true;
    output.bytes = process.readAll();
    return output;
}

std::vector<Diagnostic> diagnose(const QByteArray &output, const QString &directory)
{
    DiagnosticScanner scanner;
    scanner.beginStep(0, directory);
    scanner.feed(output);
    scanner.endStep();
    return scanner.diagnostics();
}

QString compact(const Diagnostic &d, const QString &directory)
{
    QString file = QStringLiteral("-");
    if (d.hasFile()) {
        const QString relative = QDir(directory).relativeFilePath(d.path);
        // In "/w", "/w/src/a.txt" becomes "src/a.txt", while "/x/b.c" would become "../x/b.c" and
        // is therefore shown absolute.
        file = relative.startsWith(QLatin1String("..")) ? d.path : relative;
    }
    return Diagnostic::severityName(d.severity) + u' ' + file + u':' + QString::number(d.line) +
           u':' + QString::number(d.column) + u' ' + d.summary();
}

QString mismatch(const std::vector<Diagnostic> &found, const QStringList &expected,
                 const QString &directory)
{
    QStringList actual;
    for (const Diagnostic &d : found)
        actual.append(compact(d, directory));
    // The sizes are compared first; the loop runs only while same holds, so at(i) never goes past
    // the end of expected.
    bool same = actual.size() == expected.size();
    for (qsizetype i = 0; same && i < actual.size(); ++i)
        same = actual.at(i).startsWith(expected.at(i));
    if (same)
        return QString();
    return QStringLiteral("\nexpected:\n  ") + expected.join(QStringLiteral("\n  ")) +
           QStringLiteral("\nfound:\n  ") + actual.join(QStringLiteral("\n  "));
}

} // namespace ToolRun
