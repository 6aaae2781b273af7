/*
 * Works out a CMake run's folders from its command line. of() splits the line with words(), gives
 * up unless the first word is a cmake program, and then gathers the options. A build folder is
 * turned into its source folder through cachedSource(), which reads the cache file on disk, so the
 * answer depends on what is there at the time of the call.
 */
#include "core/diagnostics/cmakeinvocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString absoluteIn(const QString &directory, const QString &path)
{
    // An absolute path stays as it is; "../src" in "/p/build" becomes "/p/src".
    return QDir::cleanPath(QDir(directory).absoluteFilePath(path));
}

bool isCMake(const QString &word)
{
    const QString name = word.section(u'/', -1);
    return name == QLatin1String("cmake") || name.startsWith(QLatin1String("cmake-")) ||
           name.startsWith(QLatin1String("cmake3"));
}

} // namespace

QStringList CMakeInvocation::words(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    // A null quote means outside quotes; otherwise it holds the character that closes them.
    QChar quote;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == u'\\' && quote == u'"' && i + 1 < commandLine.size())
                word += commandLine.at(++i);
            else
                word += c;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        // Set before the quote is looked at, so that "" still counts as an empty word.
        inWord = true;
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'\\' && i + 1 < commandLine.size())
            word += commandLine.at(++i);
        else
            word += c;
    }
    // The last word has no blank after it to end it; an unclosed quote also ends here.
    if (inWord)
        words.append(word);
    return words;
}

QString CMakeInvocation::cachedSource(const QString &buildDirectory)
{
    QFile cache(buildDirectory + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return QString();
    static const QByteArray Key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    // The entry is near the end, but caches are small.
    while (!cache.atEnd()) {
        // Trimming takes off the line end, which would otherwise become part of the folder's name.
        const QByteArray line = cache.readLine(64 * 1024).trimmed();
        if (line.startsWith(Key))
            return QDir::cleanPath(QString::fromUtf8(line.mid(Key.size())));
    }
    return QString();
}

CMakeInvocation CMakeInvocation::of(const QString &commandLine, const QString &directory)
{
    CMakeInvocation invocation;
    const QStringList argv = words(commandLine);
    if (argv.isEmpty() || !isCMake(argv.constFirst()))
        return invocation;
    QString source, build, path;
    bool script = false;
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString &a = argv.at(i);
        const bool hasNext = i + 1 < argv.size();
        if (a == QLatin1String("--build") && hasNext) {
            // With --build the folder settles everything, so the remaining words are not read;
            // without a cache the source folder stays empty.
            invocation.buildDirectory = absoluteIn(directory, argv.at(++i));
            invocation.sourceDirectory = cachedSource(invocation.buildDirectory);
            return invocation;
        }
        // A value may stand apart or be attached: "-S src" and "-Ssrc" both give "src". The values
        // of options such as -G are stepped over further down, or "Ninja" in "-G Ninja" would be
        // taken for the path.
        if (a == QLatin1String("-S") && hasNext)
            source = argv.at(++i);
        else if (a.startsWith(QLatin1String("-S")) && a.size() > 2)
            source = a.mid(2);
        else if (a == QLatin1String("-B") && hasNext)
            build = argv.at(++i);
        else if (a.startsWith(QLatin1String("-B")) && a.size() > 2)
            build = a.mid(2);
        else if (a == QLatin1String("-P") || a == QLatin1String("-E") ||
                 a == QLatin1String("--install") || a == QLatin1String("--workflow"))
            script = true;
        else if ((a == QLatin1String("-G") || a == QLatin1String("-T") ||
                  a == QLatin1String("-A") || a == QLatin1String("-C") ||
                  a == QLatin1String("-D") || a == QLatin1String("-U")) &&
                 hasNext)
            ++i; // the option's value
        else if (!a.startsWith(u'-'))
            path = a;
    }
    // These modes configure no folder, so both stay empty even if a path was seen.
    if (script)
        return invocation;
    if (!source.isEmpty()) {
        invocation.sourceDirectory = absoluteIn(directory, source);
        return invocation;
    }
    // "cmake PATH": a source folder, or a build folder whose cache names one.
    if (!path.isEmpty()) {
        // In "/p/build", "cmake .." gives "/p" when no cache lies there, while "cmake ." gives the
        // source folder named by the cache in "/p/build".
        const QString folder = absoluteIn(directory, path);
        const QString cached = cachedSource(folder);
        invocation.sourceDirectory = cached.isEmpty() ? folder : cached;
        return invocation;
    }
    // "cmake -B DIR" alone configures the current folder, unless DIR's cache
    // says otherwise.
    const QString cached = build.isEmpty() ? QString() : cachedSource(absoluteIn(directory, build));
    invocation.sourceDirectory = cached.isEmpty() ? QDir::cleanPath(directory) : cached;
    return invocation;
}
