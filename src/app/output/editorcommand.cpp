/*
 * Turns the editor preference into a program with its arguments. current() yields the stored text
 * or, without one, the command of the first known editor that is installed; arguments() splits
 * such a text and then fills in the file and position. The settings are opened anew for each read
 * or write, so a stored command applies from the next call on.
 */
#include "app/output/editorcommand.h"

#include "core/run/argumentlist.h"

#include <QSettings>
#include <QStandardPaths>

namespace EditorCommand {

namespace {

// The program is what gets looked up in PATH; the command is the full line handed back when it is
// found.
struct KnownEditor
{
    const char *program;
    const char *command;
};

// In the order they are preferred; each with the options it takes for a line.
const KnownEditor KnownEditors[] = {
    {"code", "code --goto {file}:{line}:{column}"},
    {"kate", "kate --line {line} --column {column} {file}"},
    {"gedit", "gedit +{line}:{column} {file}"},
    {"gvim", "gvim +{line} {file}"},
    {"emacs", "emacs +{line}:{column} {file}"},
};

// The user's own file, ~/.config/Kestrune/Kestrune.conf on Linux, which the
// other preferences share.
struct Store : QSettings
{
    Store()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
                    QStringLiteral("Kestrune"))
    {}
};

} // namespace

QString settingsKey()
{
    return QStringLiteral("editor/command");
}

QString defaultCommand()
{
    for (const KnownEditor &editor : KnownEditors) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(editor.program)).isEmpty())
            return QString::fromLatin1(editor.command);
    }
    return QStringLiteral("xdg-open {file}");
}

QString current()
{
    const QString stored = Store().value(settingsKey()).toString();
    // Blank text counts as no setting, while other text is returned untrimmed.
    return stored.trimmed().isEmpty() ? defaultCommand() : stored;
}

void store(const QString &command)
{
    Store settings;
    if (command.trimmed().isEmpty())
        settings.remove(settingsKey());
    else
        settings.setValue(settingsKey(), command);
}

QStringList arguments(const QString &command, const QString &file, int line, int column)
{
    ArgumentList items;
    items.Parse(command);
    QStringList out;
    const QString lineText = QString::number(qMax(line, 1));
    const QString columnText = QString::number(qMax(column, 1));
    for (QString item : items.Items()) {
        // One pass from left to right, so a file name holding "{line}" stays
        // as it is.
        QString expanded;
        for (qsizetype i = 0; i < item.size();) {
            // Near the end of the item mid() returns fewer characters, which then match no
            // placeholder and are copied one by one.
            if (item.mid(i, 6) == QLatin1String("{file}")) {
                expanded += file;
                i += 6;
            } else if (item.mid(i, 6) == QLatin1String("{line}")) {
                expanded += lineText;
                i += 6;
            } else if (item.mid(i, 8) == QLatin1String("{column}")) {
                expanded += columnText;
                i += 8;
            } else {
                expanded += item.at(i++);
            }
        }
        out.append(expanded);
    }
    return out;
}

} // namespace EditorCommand
