#pragma once

#include <QAccessible>
#include <QDBusVirtualObject>
#include <QPointer>

// Qt's AT-SPI bridge (6.4) answers a reader's GetState without the
// checkable state, so a tree entry with an unticked box reads as a plain
// entry. This stands in front of the bridge's objects on the accessibility
// bus and answers GetState itself for the tree items that say they are
// checkable, with the states the bridge would give plus checkable; every
// other call goes to the bridge unchanged. Without a bridge on the bus it
// does nothing.
class AtSpiCheckableState : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // Puts the layer in place on the next turn of the event loop, once the
    // bridge has registered its objects; nothing once it is in place. Not
    // at once: a reader's call may be under way in the bridge.
    static void installSoon();
    // The AT-SPI state bits the bridge gives for these states, with
    // checkable among them where the states say so.
    static quint64 stateBits(QAccessibleInterface *iface);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    explicit AtSpiCheckableState(QDBusVirtualObject *bridge);
    static void install();

    QPointer<QDBusVirtualObject> m_bridge;
};
