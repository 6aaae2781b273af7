#pragma once

#include <QIcon>

// The program's own icon in its 16 and 32 pixel sizes, for the title bars
// and the Info box.
QIcon kestruneIcon();
