/*
 * Creates an sh script that records its arguments in a file, and reads that file back. The script
 * moves the record into place as its last act, so the file's existence shows that the arguments
 * are complete.
 */
#include "argvrecorder.h"

#include <QFile>

ArgvRecorder::ArgvRecorder(const QString &folder)
    : m_program(folder + QStringLiteral("/editor stand-in"))
    , m_record(folder + QStringLiteral("/argv"))
{
    QFile script(m_program);
    if (!script.open(QIODevice::WriteOnly))
        return;
    // Written to a temporary name first, so a reader never sees half a record.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                 QFile::encodeName(m_record) + ".part' && mv '" + QFile::encodeName(m_record) +
                 ".part' '" + QFile::encodeName(m_record) + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ArgvRecorder::wasStarted() const
{
    return QFile::exists(m_record);
}

QStringList ArgvRecorder::arguments() const
{
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Only the last terminator is cut: a NUL b NUL would otherwise split into three items, and an
    // empty last argument still survives.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList out;
    for (const QByteArray &item : bytes.split('\0'))
        out.append(QString::fromUtf8(item));
    return out;
}
