#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestProject;

// kestrune-run --watch left running over a folder of its own, as a user
// leaves it beside an editor: the tests change files below the folder and
// read what the runner printed so far.
class WatchedRunner : public QObject
{
    Q_OBJECT

public:
    WatchedRunner();
    ~WatchedRunner() override; // kills a runner that is still running

    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes `text` to the file, making its folders.
    bool touch(const QString &relative, const QByteArray &text = "x\n");

    // Saves the project as watch.kst in the folder and starts
    // `kestrune-run --watch <options> watch.kst` there.
    bool start(const TestProject &project, const QStringList &options,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // SIGINT, as Ctrl+C in a terminal sends it; true when it ended with 130.
    bool endWithCtrlC();

    const QByteArray &output() const { return m_output; }
    const QByteArray &errors() const { return m_errors; }
    int runs() const { return int(m_output.count("# run ended after")); }

private:
    QTemporaryDir m_dir;
    QProcess m_runner;
    QByteArray m_output;
    QByteArray m_errors;
};
