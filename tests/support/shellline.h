#pragma once

#include <QString>

// The command line that runs `script` with /bin/sh -c, quoted as a
// compiler's text is, for tests that start a step from its text.
QString shellLine(const QString &script);
