#include "app/common/appicon.h"

// Outside any namespace, as the resource macro requires. The resources live
// in a static library: without this call the linker would drop them.
static void initResources()
{
    Q_INIT_RESOURCE(kestrune);
}

QIcon kestruneIcon()
{
    static const bool loaded = (initResources(), true);
    Q_UNUSED(loaded);
    QIcon icon;
    icon.addFile(QStringLiteral(":/kestrune/icon-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/kestrune/icon-32.png"), QSize(32, 32));
    return icon;
}
