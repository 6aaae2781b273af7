/*
 * Reads and writes the user's patterns as a settings array, one entry with name, expression and
 * severity for each. The overloads without a settings argument open the user's own preferences and
 * hand them to the others, which work on whatever QSettings they are given.
 */
#include "core/diagnostics/userpatternstore.h"

#include <QSettings>

#include <memory>

namespace UserPatternStore {

namespace {

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
}

} // namespace

QString severityText(const std::optional<Diagnostic::Severity> &severity)
{
    return severity ? Diagnostic::severityName(*severity) : QString();
}

std::optional<Diagnostic::Severity> severityFromText(const QString &text)
{
    for (Diagnostic::Severity s :
         {Diagnostic::Severity::Error, Diagnostic::Severity::Warning, Diagnostic::Severity::Note}) {
        // Compared exactly, letter case included; a text that equals none of the names gives no
        // severity.
        if (text == Diagnostic::severityName(s))
            return s;
    }
    return std::nullopt;
}

UserPatterns load(QSettings &settings)
{
    UserPatterns patterns;
    // The size is 0 when no array is stored, which leaves the list empty.
    const int size = settings.beginReadArray(QStringLiteral("UserPatterns"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        UserPattern pattern;
        pattern.name = settings.value(QStringLiteral("name")).toString();
        pattern.expression = settings.value(QStringLiteral("expression")).toString();
        pattern.severity = severityFromText(settings.value(QStringLiteral("severity")).toString());
        if (UserPattern::problemOf(pattern.expression).isEmpty())
            patterns.append(pattern);
    }
    settings.endArray();
    return patterns;
}

UserPatterns load()
{
    // The temporary settings object lives until the whole expression is evaluated, so it outlasts
    // the reading.
    return load(*userSettings());
}

void store(QSettings &settings, const UserPatterns &patterns)
{
    // Without this a shorter list would leave old entries behind: after storing three patterns and
    // then one, the keys of entries 2 and 3 would still be there.
    settings.remove(QStringLiteral("UserPatterns"));
    settings.beginWriteArray(QStringLiteral("UserPatterns"), int(patterns.size()));
    for (int i = 0; i < patterns.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("name"), patterns.at(i).name);
        settings.setValue(QStringLiteral("expression"), patterns.at(i).expression);
        settings.setValue(QStringLiteral("severity"), severityText(patterns.at(i).severity));
    }
    settings.endArray();
}

void store(const UserPatterns &patterns)
{
    // The settings object is destroyed at the end of this statement, and its destructor writes out
    // what is still unsaved.
    store(*userSettings(), patterns);
}

} // namespace UserPatternStore
