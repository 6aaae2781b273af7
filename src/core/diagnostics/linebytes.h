#pragma once

#include <QByteArrayView>

// Cheap tests on a line's bytes for the recognisers' prefilters.
namespace LineBytes {

// True when a ':' is directly followed by a decimal digit ("x.c:12").
bool hasColonDigit(QByteArrayView line);

} // namespace LineBytes
