/*
 * Checks what a DataNodes root reports about changes, and in which order, to an observer and to a
 * subscriber of its Remove event. Both kinds of notice end up as text in one list, so comparing
 * the list checks content and order together. A data row names a change and the lines it should
 * leave; the test builds the same small tree, attaches the recorder, makes the change and
 * compares. Two further tests cover the root dying before its watcher and the watcher leaving
 * before the root.
 */
#include "core/model/datanodes.h"
#include "core/model/datanodesobserver.h"
#include "recordingsink.h"

#include <QTest>

#include <memory>

namespace {

// Writes down what a watcher of a root is told, with the key of the
// collection's owner ("root" for the root itself) and the model's Remove
// events of the root in between, so that the order of both can be seen.
class Recorder final : public DataNodesObserver
{
public:
    // Registers twice on the same root, as an observer and through Subscribe, and keeps the id
    // because Unsubscribe needs it. The lambda holds this, so the recorder must not move or die
    // while it is subscribed to a living root.
    explicit Recorder(DataNodes &root)
        : m_root(root)
    {
        root.AddObserver(this);
        DataNodesEvents events;
        events.Remove = [this](DataNode *DN) { lines << QStringLiteral("Remove:") + DN->Key(); };
        m_id = root.Subscribe(std::move(events));
    }
    ~Recorder()
    {
        // After rootDestroyed m_root refers to a dead object, so neither call may be made then.
        if (!m_gone) {
            m_root.RemoveObserver(this);
            m_root.Unsubscribe(m_id);
        }
    }

    QStringList lines;

    void nodesAboutToBeInserted(DataNodes &c, int first, int last) override
    {
        write("insert?", c, first, last);
    }
    void nodesInserted(DataNodes &c, int first, int last) override
    {
        write("inserted", c, first, last);
    }
    void nodesAboutToBeRemoved(DataNodes &c, int first, int last) override
    {
        write("remove?", c, first, last);
    }
    void nodesRemoved(DataNodes &c, int first, int last) override
    {
        write("removed", c, first, last);
    }
    void nodeAboutToBeMoved(DataNodes &c, int from, int to) override
    {
        write("move?", c, from, to);
    }
    void nodeMoved(DataNodes &c, int from, int to) override { write("moved", c, from, to); }
    void nodeChanged(DataNode &node) override { lines << QStringLiteral("changed ") + node.Key(); }
    void rootDestroyed(DataNodes &) override
    {
        lines << QStringLiteral("destroyed");
        m_gone = true;
    }

private:
    void write(const char *what, DataNodes &c, int a, int b)
    {
        // A collection without a parent node is the root; others go by the key of the node that
        // owns them, so the values of -O are logged under c1p1v0.
        const QString owner = c.Parent() ? c.Parent()->Key() : QStringLiteral("root");
        // Moving gcc's first parameter to place 2 gives "move? c1p0v0 1-2" here.
        lines << QStringLiteral("%1 %2 %3-%4").arg(QLatin1String(what), owner).arg(a).arg(b);
    }

    DataNodes &m_root;
    int m_id = 0;
    bool m_gone = false;
};

// gcc (-O: 2, 0; -o: out), ld.
std::unique_ptr<DataNodes> sample()
{
    auto root = std::make_unique<DataNodes>();
    root->SetDataNodesType(dnsCompilers);
    // Keys in the finished tree: gcc c1p0v0, -O c1p1v0 with values c1p1v1 and c1p1v2, -o c1p2v0
    // with value c1p2v1, and ld c2p0v0. The expected lines of the data rows rest on these
    // positions.
    DataNode *gcc = root->Add(QStringLiteral("gcc"));
    DataNode *o = gcc->Childs()->Add(QStringLiteral("-O"));
    o->Childs()->Add(QStringLiteral("2"));
    o->Childs()->Add(QStringLiteral("0"));
    gcc->Childs()->Add(QStringLiteral("-o"))->Childs()->Add(QStringLiteral("out"));
    root->Add(QStringLiteral("ld"));
    return root;
}

} // namespace

// What a watcher of the root hears, beside the events every subscriber
// gets: one pair per change, whatever the change takes along.
class TestDataNodesObserver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toldAroundEachChange_data();
    void toldAroundEachChange();
    void destroyedRootIsTold();
    void unwatchedTreeTellsNothing();
};

void TestDataNodesObserver::toldAroundEachChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("told");
    // clang-format off
    QTest::newRow("add a value") << "add value" << QStringList{
        "insert? c1p1v0 3-3", "inserted c1p1v0 3-3",
        "changed c1p1v3", "changed c1p1v2"};
    // The subtree leaves as one removal; the Remove events still come one
    // by one, deepest and last first, while the tree is intact.
    QTest::newRow("delete a compiler") << "delete gcc" << QStringList{
        "remove? root 1-1",
        "Remove:c1p2v1", "Remove:c1p2v0", "Remove:c1p1v2", "Remove:c1p1v1", "Remove:c1p1v0",
        "Remove:c1p0v0",
        "removed root 1-1"};
    QTest::newRow("clear a root") << "clear" << QStringList{
        "remove? root 1-2",
        "Remove:c2p0v0", "Remove:c1p2v1", "Remove:c1p2v0", "Remove:c1p1v2", "Remove:c1p1v1",
        "Remove:c1p1v0", "Remove:c1p0v0",
        "removed root 1-2"};
    QTest::newRow("move down") << "move -O 2" << QStringList{"move? c1p0v0 1-2", "moved c1p0v0 1-2"};
    // Nothing is told where nothing changes: ld already stands at 2.
    QTest::newRow("move to the same place") << "move ld 2" << QStringList{};
    QTest::newRow("rename") << "rename" << QStringList{"changed c2p0v0"};
    QTest::newRow("same text again") << "rename same" << QStringList{};
    // The old items leave as one range before the new one arrives, so 1-2 goes out and 1-1 comes
    // in.
    QTest::newRow("take items over") << "take" << QStringList{
        "remove? root 1-2",
        "Remove:c2p0v0", "Remove:c1p2v1", "Remove:c1p2v0", "Remove:c1p1v2", "Remove:c1p1v1",
        "Remove:c1p1v0", "Remove:c1p0v0",
        "removed root 1-2", "insert? root 1-1", "inserted root 1-1"};
    // clang-format on
}

void TestDataNodesObserver::toldAroundEachChange()
{
    QFETCH(QString, change);
    QFETCH(QStringList, told);
    std::unique_ptr<DataNodes> root = sample();
    RecordingSink sink;
    Recorder recorder(*root);
    DataNode *gcc = root->Item(1);
    if (change == QLatin1String("add value")) {
        gcc->Childs()->Item(1)->Childs()->Add(QStringLiteral("1"));
    } else if (change == QLatin1String("delete gcc")) {
        gcc->Delete();
    } else if (change == QLatin1String("clear")) {
        root->Clear();
    } else if (change == QLatin1String("move -O 2")) {
        gcc->Childs()->Item(1)->Move(2);
    } else if (change == QLatin1String("move ld 2")) {
        root->Item(2)->Move(2);
    } else if (change == QLatin1String("rename")) {
        root->Item(2)->SetValue(QStringLiteral("ld.gold"));
    } else if (change == QLatin1String("rename same")) {
        root->Item(2)->SetValue(QStringLiteral("ld"));
    } else if (change == QLatin1String("take")) {
        DataNodes fresh;
        fresh.SetDataNodesType(dnsCompilers);
        fresh.Add(QStringLiteral("as"));
        QVERIFY(root->TakeItems(fresh));
    } else {
        // Two rows expect an empty list, so without this branch a misspelt change would pass them
        // unnoticed.
        QFAIL("unknown change");
    }
    QCOMPARE(recorder.lines, told);
}

void TestDataNodesObserver::destroyedRootIsTold()
{
    std::unique_ptr<DataNodes> root = sample();
    auto recorder = std::make_unique<Recorder>(*root);
    // The recorder outlives the root here. Destruction must leave one line and no Remove events
    // for the nodes, and the recorder's destructor then keeps away from the root.
    root.reset();
    QCOMPARE(recorder->lines, QStringList{QStringLiteral("destroyed")});
}

void TestDataNodesObserver::unwatchedTreeTellsNothing()
{
    std::unique_ptr<DataNodes> root = sample();
    {
        Recorder recorder(*root);
    }
    // After the watcher has gone, changes reach nobody (and nothing breaks).
    root->Item(1)->Delete();
    root->Add(QStringLiteral("as"));
    // gcc went and as came, so ld and as remain: 2 - 1 + 1.
    QCOMPARE(root->Count(), 2);
}

QTEST_MAIN(TestDataNodesObserver)
#include "test_datanodesobserver.moc"
