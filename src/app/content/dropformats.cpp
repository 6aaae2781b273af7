/*
 * Classifies dropped data as text, a file list or both. One helper extracts the file list as a
 * whole or not at all, and the text test compares the text with that list. Nothing is cached, so
 * the queries can come in any order.
 */
#include "app/content/dropformats.h"

#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace DropFormats {

namespace {

QList<QUrl> localFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        // One remote URL rejects the whole list: two local files and a web link give no files, not
        // two.
        if (!url.isLocalFile())
            return {};
    }
    return urls;
}

// Whether every line of the text names one of the files, in any of the forms
// file managers write: the URL (decoded or encoded), the path or the name.
bool textOnlyNamesFiles(const QString &text, const QList<QUrl> &files)
{
    QSet<QString> names;
    for (const QUrl &url : files) {
        const QString path = url.toLocalFile();
        names << url.toString() << url.toString(QUrl::FullyEncoded) << path
              << QFileInfo(path).fileName();
    }
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    const QStringList lines = text.split(lineBreaks, Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString name = line.trimmed();
        // Blank lines pass, so beside a file list a text of nothing but spaces is no text drop
        // either.
        if (!name.isEmpty() && !names.contains(name))
            return false;
    }
    return true;
}

} // namespace

bool offersFileList(const QMimeData *data)
{
    return !localFiles(data).isEmpty();
}

bool offersText(const QMimeData *data)
{
    if (!data || !data->hasText())
        return false;
    const QList<QUrl> files = localFiles(data);
    // With the file /tmp/a.txt, the text "a.txt" is no text drop, while "see a.txt" is one.
    return files.isEmpty() || !textOnlyNamesFiles(data->text(), files);
}

QString text(const QMimeData *data)
{
    return data ? data->text() : QString();
}

QString firstFilePath(const QMimeData *data)
{
    const QList<QUrl> files = localFiles(data);
    return files.isEmpty() ? QString() : files.constFirst().toLocalFile();
}

} // namespace DropFormats
