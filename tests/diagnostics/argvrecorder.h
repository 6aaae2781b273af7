#pragma once

#include <QString>
#include <QStringList>

// A stand-in for the user's editor: a small sh script that writes the
// arguments it was started with to a file, one after the other, each ended
// by a NUL byte, so the test sees exactly what the program got.
class ArgvRecorder
{
public:
    // Creates the script in folder; program() is its path.
    explicit ArgvRecorder(const QString &folder);

    QString program() const { return m_program; }
    // The arguments of the last start (without the program); empty before.
    QStringList arguments() const;
    bool wasStarted() const;

private:
    QString m_program;
    QString m_record;
};
