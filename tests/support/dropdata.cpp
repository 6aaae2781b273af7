/*
 * Turns plain strings into the formats of a drag.
 */
#include "dropdata.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

void addDropOffers(QMimeData &data, const QStringList &urls, const QString &text)
{
    if (!urls.isEmpty()) {
        QList<QUrl> list;
        for (const QString &u : urls)
            list << QUrl(u);
        data.setUrls(list);
    }
    // An empty text that is not null is still set.
    if (!text.isNull())
        data.setText(text);
}
