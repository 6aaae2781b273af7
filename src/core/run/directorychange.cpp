/*
 * Changes the process's current directory and reports the outcome as text: change() obtains an
 * error number and its system description, and status() words them.
 */
#include "core/run/directorychange.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace DirectoryChange {

QString status(int errorNumber, const QString &description)
{
    if (errorNumber == 0)
        return QStringLiteral("success");
    if (description.isEmpty())
        return QStringLiteral("error: ") + QString::number(errorNumber);
    return QStringLiteral("error: ") + description;
}

QString change(const QString &folder)
{
    // Stays 0 on success; otherwise it keeps errno before later calls can overwrite it.
    int error = 0;
    if (folder.contains(QChar(u'\0')))
        error = EINVAL;
    else if (::chdir(QFile::encodeName(folder).constData()) != 0)
        error = errno;
    const QString description = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    return status(error, description);
}

} // namespace DirectoryChange
