#pragma once

#include "core/run/escapeparser.h"

#include <QByteArray>
#include <QByteArrayView>

// Takes the escape sequences (colours, cursor movement, titles, hyperlinks)
// out of output that arrives in pieces, for a reader that is not a terminal.
// A sequence split between two pieces is taken out whole; every other byte,
// control characters included, passes unchanged.
class EscapeStripper
{
public:
    QByteArray strip(QByteArrayView bytes);

private:
    EscapeParser m_parser;
};
