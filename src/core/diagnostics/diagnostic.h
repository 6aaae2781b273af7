#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One message of a compiler or build tool about a place in a file: what the
// recognisers make of the lines of a run's output.
struct Diagnostic
{
    enum class Severity { Error, Warning, Note };

    // The file as the tool wrote it, and the absolute path it resolves to
    // (empty both when the message names no file, as "collect2: error" does).
    QString fileText;
    QString path;
    // Whether path names an existing file (a diagnostic is kept either way).
    // Looked up on first use unless the scan had to look already: a scan
    // does not ask the disk about every file a build names.
    bool fileFound() const;
    // What is known of it: -1 not looked up yet, 0 missing, 1 there.
    mutable signed char fileState = -1;
    // 1-based; 0 when the tool gave none.
    int line = 0;
    int column = 0;
    Severity severity = Severity::Error;
    // The message without the location; its first line is what lists show.
    QString message;
    // The enclosing function or scope the tool named before it ("In function
    // 'main'"), when there was one.
    QString scope;
    // The run step it came from (0-based), or -1.
    int step = -1;
    // The pass of a run for every value that found it ("OPT=-O2"); empty
    // outside such a run.
    QString pass;
    // The line of the output (0-based) on which it was recognised, and the
    // columns of that line (after terminal escapes are removed) that hold its
    // "file:line:col" part; linkLength is 0 when there is none.
    qsizetype outputLine = -1;
    int linkStart = 0;
    int linkLength = 0;
    // For a note that explains another diagnostic (an "In file included from"
    // or "required from" chain, a note after an error): the index of that
    // diagnostic in the same list; -1 otherwise.
    qsizetype parent = -1;
    // How many later steps of the run printed it again (a "make test" that
    // rebuilds); they are not listed again.
    int repeats = 0;
    // Other files the tool's bare file name may mean, when several below
    // the step's folder have it (path is the likeliest).
    QStringList candidates;

    bool hasFile() const { return !path.isEmpty(); }
    // Takes the place (file, line, column, output line and link) from `at`,
    // for tools that name the place on a line after the message.
    void placeAt(const Diagnostic &at);
    // The first line of message.
    QString summary() const;
    // "file:line:col", "file:line" or "file", with the absolute path; empty
    // without a file.
    QString location() const;

    // "error", "warning", "note".
    static QString severityName(Severity severity);
};

Q_DECLARE_METATYPE(Diagnostic)
