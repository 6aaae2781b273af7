#pragma once

#include "core/run/argumentlist.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Texts that the run and runner tests expect, written out here rather than
// taken from the banner code, so that a change of a byte shows.
namespace RunTexts {

inline const QString OpeningRule =
    QStringLiteral("# /-----------------------------------------------------\n");
inline const QString ClosingRule =
    QStringLiteral("# \\-----------------------------------------------------\n");

// A banner line's text: one that holds a line break is shown in double
// quotes with \\, \" and \n escaped, so that the banner keeps its lines.
inline QString shownOnOneLine(const QString &text)
{
    if (!text.contains(u'\n'))
        return text;
    QString shown = text;
    shown.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"));
    return u'"' + shown + u'"';
}

// A banner as it follows text that does not end the view (first = false adds
// the separating line break); a step's banner names its folder.
inline QString banner(const QString &issue, const QString &status, bool first = false,
                      const QString &folder = QString())
{
    QString text = first ? QString() : QStringLiteral("\n");
    text += OpeningRule + QStringLiteral("# | ") + shownOnOneLine(issue) + u'\n';
    if (!status.isEmpty())
        text += QStringLiteral("# | [") + status + QStringLiteral("]\n");
    if (!folder.isEmpty())
        text += QStringLiteral("# | in ") + folder + u'\n';
    return text + ClosingRule;
}

// The banner of a step that runs (or, for a "cd", leaves the run) in the
// current folder.
inline QString stepBanner(const QString &issue, const QString &status, bool first = false)
{
    return banner(issue, status, first, QDir::currentPath());
}

// The summary line after a run, its duration steadied.
inline QString summary(int steps, int failed)
{
    return QStringLiteral("# run ended after T s: %1 %2 ran, %3 failed\n")
        .arg(steps)
        .arg(steps == 1 ? QStringLiteral("step") : QStringLiteral("steps"))
        .arg(failed);
}

// The command line of the helper program with the given commands.
inline QString helperLine(const QStringList &commands)
{
    ArgumentList line;
    line.AddItem(QStringLiteral(KESTRUNE_TEST_CHILD));
    for (const QString &command : commands)
        line.AddItem(command);
    return line.JoinedText();
}

// The durations and process ids of status lines vary from run to run.
inline QString steady(QString text)
{
    static const QRegularExpression duration(QStringLiteral("after \\d+\\.\\d\\d s"));
    static const QRegularExpression process(QStringLiteral("process \\d+ is still running"));
    text.replace(duration, QStringLiteral("after T s"));
    text.replace(process, QStringLiteral("process P is still running"));
    return text;
}

} // namespace RunTexts
