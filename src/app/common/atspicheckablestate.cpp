/*
 * Puts a layer in front of Qt's accessibility bridge on the bus and answers one call itself.
 * installSoon() defers to install(), which takes the bridge's registered object off its path and
 * registers the layer there, keeping a pointer to the bridge. From then on handleMessage() sees
 * the calls below that path, answers GetState for checkable tree items from stateBits(), and
 * forwards the rest. Two process-wide flags keep the layer from being installed or scheduled
 * twice.
 */
#include "app/common/atspicheckablestate.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

namespace {

// Where Qt's bridge keeps its connection and its objects.
const char *const BridgeConnection = "a11y";
const char *const ObjectsPath = "/org/a11y/atspi/accessible";
const char *const ObjectPathPrefix = "/org/a11y/atspi/accessible/";

// The AT-SPI state numbers (AtspiStateType).
enum SpiState {
    // These are bit positions, not masks. Those from 32 up land in the second word of the reply.
    SpiActive = 1,
    SpiBusy = 3,
    SpiChecked = 4,
    SpiCollapsed = 5,
    SpiEditable = 7,
    SpiEnabled = 8,
    SpiExpandable = 9,
    SpiExpanded = 10,
    SpiFocusable = 11,
    SpiFocused = 12,
    SpiModal = 16,
    SpiMultiLine = 17,
    SpiMultiSelectable = 18,
    SpiPressed = 20,
    SpiResizable = 21,
    SpiSelectable = 22,
    SpiSelected = 23,
    SpiSensitive = 24,
    SpiShowing = 25,
    SpiTransient = 28,
    SpiVisible = 30,
    SpiManagesDescendants = 31,
    SpiIndeterminate = 32,
    SpiAnimated = 35,
    SpiIsDefault = 39,
    SpiVisited = 40,
    SpiCheckable = 41,
    SpiReadOnly = 43,
};

// Set only when the layer is registered and not cleared again, so an attempt that fails can be
// repeated.
bool installed = false;
bool scheduled = false;

// Objects are addressed by number: a path ending in "/accessible/57" gives the interface with id
// 57. One ending in "/accessible/root" has no number and gives null, so the bridge answers it.
QAccessibleInterface *interfaceAt(const QString &path)
{
    const QLatin1String prefix(ObjectPathPrefix);
    if (!path.startsWith(prefix))
        return nullptr;
    bool number = false;
    const QAccessible::Id id = path.mid(prefix.size()).toUInt(&number);
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

} // namespace

// Owned by the application object. The bridge is held by a guarded pointer, which turns null if
// the bridge is destroyed first.
AtSpiCheckableState::AtSpiCheckableState(QDBusVirtualObject *bridge)
    : QDBusVirtualObject(qApp)
    , m_bridge(bridge)
{}

void AtSpiCheckableState::installSoon()
{
    if (installed || scheduled || !qApp)
        return;
    scheduled = true;
    QTimer::singleShot(0, qApp, [] {
        // Cleared before the attempt, so that a later call can schedule another one if the bridge
        // is not ready yet.
        scheduled = false;
        install();
    });
}

void AtSpiCheckableState::install()
{
    if (installed || !QAccessible::isActive())
        return;
    // Looks up a connection by name and does not open one. If the bridge has made none, it reads
    // as not connected.
    QDBusConnection connection(QLatin1String{BridgeConnection});
    if (!connection.isConnected())
        return;
    const QString path = QLatin1String(ObjectsPath);
    auto *bridge = qobject_cast<QDBusVirtualObject *>(connection.objectRegisteredAt(path));
    // Wrapping a layer that is already in place would stack a second one on top of it.
    if (!bridge || qobject_cast<AtSpiCheckableState *>(bridge))
        return;
    auto *layer = new AtSpiCheckableState(bridge);
    // The path has to be free first, since registering on an occupied path fails.
    connection.unregisterObject(path);
    if (!connection.registerVirtualObject(path, layer, QDBusConnection::SubPath)) {
        // Put the bridge back as it was.
        connection.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
        delete layer;
        return;
    }
    installed = true;
}

quint64 AtSpiCheckableState::stateBits(QAccessibleInterface *iface)
{
    const QAccessible::State state = iface->state();
    quint64 bits = 0;
    // The 1 is widened before the shift because positions go up to 43, beyond a 32-bit integer.
    const auto set = [&bits](SpiState bit, bool on) {
        if (on)
            bits |= quint64(1) << bit;
    };
    set(SpiActive, state.active);
    set(SpiEditable, state.editable);
    set(SpiEnabled, !state.disabled);
    set(SpiSensitive, !state.disabled);
    set(SpiSelected, state.selected);
    set(SpiFocused, state.focused);
    set(SpiPressed, state.pressed);
    set(SpiChecked, state.checked);
    set(SpiCheckable, state.checkable);
    set(SpiIndeterminate, state.checkStateMixed);
    set(SpiReadOnly, state.readOnly);
    set(SpiIsDefault, state.defaultButton);
    set(SpiExpandable, state.expandable);
    set(SpiExpanded, state.expanded);
    set(SpiCollapsed, state.collapsed);
    set(SpiBusy, state.busy);
    set(SpiAnimated, state.marqueed || state.animated);
    set(SpiShowing, !state.invisible && !state.offscreen);
    set(SpiVisible, !state.invisible && !state.offscreen);
    set(SpiResizable, state.sizeable);
    set(SpiFocusable, state.focusable);
    set(SpiSelectable, state.selectable || state.extSelectable);
    set(SpiVisited, state.traversed);
    set(SpiMultiSelectable, state.multiSelectable);
    set(SpiModal, state.modal);
    set(SpiMultiLine, state.multiLine);
    // What the bridge adds by kind: readers may not cache a table's cells,
    // nor items, whose paths stay while rows come and go.
    set(SpiManagesDescendants, iface->tableInterface() != nullptr);
    set(SpiTransient,
        iface->role() == QAccessible::TreeItem || iface->role() == QAccessible::ListItem);
    return bits;
}

QString AtSpiCheckableState::introspect(const QString &path) const
{
    return m_bridge ? m_bridge->introspect(path) : QString();
}

bool AtSpiCheckableState::handleMessage(const QDBusMessage &message,
                                        const QDBusConnection &connection)
{
    if (message.type() == QDBusMessage::MethodCallMessage &&
        message.interface() == QLatin1String("org.a11y.atspi.Accessible") &&
        message.member() == QLatin1String("GetState")) {
        QAccessibleInterface *iface = interfaceAt(message.path());
        // Both conditions must hold. Other roles, and tree items without a box, get the bridge's
        // own answer.
        if (iface && iface->isValid() && iface->role() == QAccessible::TreeItem &&
            iface->state().checkable) {
            const quint64 bits = stateBits(iface);
            // The state set travels as two 32-bit words, the low one first. Checkable, at position
            // 41, becomes bit 9 of the second word, 0x200.
            const QList<uint> words{uint(bits & 0xffffffffu), uint(bits >> 32)};
            return connection.send(message.createReply(QVariant::fromValue(words)));
        }
    }
    // Without a bridge the call is reported as not handled.
    return m_bridge && m_bridge->handleMessage(message, connection);
}
