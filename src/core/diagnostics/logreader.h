#pragma once

#include <QByteArray>
#include <QString>

class RunRecorder;

// Reads a saved log back into a RunRecorder: the output of a run as the
// output window or kestrune-run showed it (its banners then mark the steps,
// and a "cd" banner with [success] moves the folder of the steps after it),
// or the plain output of a build.
namespace LogReader {

// directory is the folder the run started in (absolute).
void read(const QByteArray &log, const QString &directory, RunRecorder &recorder);

} // namespace LogReader
