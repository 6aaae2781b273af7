#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// Adds what a drag source offers to data: the URLs as a URL list (none when
// urls is empty) and the plain text (none when text is null), as the drop
// tests build their drags.
void addDropOffers(QMimeData &data, const QStringList &urls, const QString &text);
