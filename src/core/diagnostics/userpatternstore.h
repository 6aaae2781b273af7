#pragma once

#include "core/diagnostics/userpattern.h"

class QSettings;

// Where the user's own patterns are kept: the preferences
// (~/.config/Kestrune/Kestrune.conf, group "UserPatterns"), which the window
// and kestrune-run both read.
namespace UserPatternStore {

// The stored patterns, in their order; an invalid one (edited by hand) is
// left out.
UserPatterns load(QSettings &settings);
UserPatterns load();
void store(QSettings &settings, const UserPatterns &patterns);
void store(const UserPatterns &patterns);

// "error", "warning", "note", or "" for none, as stored and as the
// preferences show them; anything else reads as none.
QString severityText(const std::optional<Diagnostic::Severity> &severity);
std::optional<Diagnostic::Severity> severityFromText(const QString &text);

} // namespace UserPatternStore
