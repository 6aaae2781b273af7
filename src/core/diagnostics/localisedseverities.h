#pragma once

#include "core/diagnostics/diagnostic.h"

#include <QString>
#include <QStringView>

#include <optional>

// The words gcc, gfortran and make print for error, warning, note and fatal
// error in the languages their message catalogues are translated to
// ("Fehler", "Warnung", "Anmerkung", "schwerwiegender Fehler"), so that a
// build run with LANG=de_DE.UTF-8 is read as one run in English.
namespace LocalisedSeverities {

// The severity of a translated word of gcc's or gfortran's ("Warnung",
// "attention", "警告"), without its colon; nothing for any other text.
std::optional<Diagnostic::Severity> severityOf(QStringView word);

// Regular expression alternatives ("Fehler|Warnung|...", escaped) of the
// translated words of family: "gcc" (with gfortran's), "make" (its warning
// word) or "make-stop" (what ends make's fatal messages, "Schluss.").
QString alternatives(const char *family);

// make's "Entering directory" and "Leaving directory" lines of every
// language, as alternatives that capture the folder in groups named dirE0,
// dirE1, ... (entering) or dirL0, ... (leaving): a name cannot be used twice. The part after
// "make:" or "make[2]:" is matched.
QString directoryAlternatives(bool entering);

} // namespace LocalisedSeverities
