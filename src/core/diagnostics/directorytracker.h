#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The folders that relative file names in a step's output resolve against:
// the folder the step ran in, and the folders that make (and ninja) said
// they entered. With make -j the lines of sibling sub-makes interleave, so a
// relative name is tried against every folder still entered, the latest
// first, then the step's folder; the first in which the file exists wins.
class DirectoryTracker
{
public:
    struct Resolved
    {
        QString path; // absolute and clean; empty for names like "<stdin>"
        // Diagnostic::fileState: -1 not looked up (nothing had to be
        // chosen), 0 missing, 1 there.
        signed char state = -1;
        // Other files of the same base name below the step's folder, when
        // a bare name had to be looked for (the one chosen is path).
        QStringList candidates;
    };

    // How far the search for a bare name looks below the step's folder.
    static constexpr int SearchDepth = 8;
    static constexpr int SearchEntries = 20000;

    // Starts a step that runs in `directory` (absolute); forgets every
    // entered folder and what was found on disk.
    void reset(const QString &directory);
    const QString &stepDirectory() const { return m_step; }

    // make[level] entered or left `directory` (relative names resolve
    // against the step's folder). Level -1 is ninja's "-C".
    void enter(int level, const QString &directory);
    void leave(int level, const QString &directory);

    // The folder make at `level` works in: the one it entered last, or the
    // step's folder.
    QString makeDirectory(int level) const;

    // The absolute path of `file` as a tool wrote it. A make level >= 0 means
    // the line came from make itself and resolves against that make's folder.
    // The disk is asked only where folders make entered give a choice.
    Resolved resolve(const QString &file, int makeLevel = -2);
    // A bare base name ("calc.pas") that is not in the folder it resolved
    // to: the one file of that name below the step's folder (a search
    // bounded by SearchDepth and SearchEntries, done once per run and
    // folder). Of several, the one in the folder of preferNextTo (a path),
    // else the first; the others become candidates. Anything else is
    // returned as it is.
    Resolved findBaseName(const QString &file, const Resolved &resolved,
                          const QString &preferNextTo);
    // A new run: the files found below the folders are looked for anew.
    void forgetFiles() { m_filesBelow.clear(); }

private:
    Resolved resolveRelative(const QString &file);
    bool exists(const QString &path) const;
    static QHash<QString, QStringList> filesBelow(const QString &folder);
    QString absolute(const QString &directory) const;

    struct Entered
    {
        int level;
        QString directory;
    };

    QString m_step;
    QList<Entered> m_entered; // in the order entered
    // What names resolved to (and whether the file was there) while the
    // entered folders stay as they are; a build names the same files over
    // and over. Dropped at each step, since steps make files.
    QHash<QString, Resolved> m_resolved;
    // What bare names were found to be, in this step (bounded).
    QHash<QString, Resolved> m_baseNames;
    // The files below a folder by base name, once searched in this run.
    QHash<QString, QHash<QString, QStringList>> m_filesBelow;
};
