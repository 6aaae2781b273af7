/*
 * Checks the tree in which nodes and collections alternate: adding, keys, active flags, moving,
 * removing, clearing, disposing and taking over the items of another tree. Larger trees are built
 * from a line of text by makeCompilers, and subscribers on a collection record the events, reading
 * the node while the event is delivered. Indexes count from 1 throughout, and a node's key is made
 * of its position at each level. Each test ends by disposing the trees it built, which lets go of
 * their nodes.
 */
#include "core/model/datanodes.h"
#include "core/model/nodekey.h"
#include "core/model/titles.h"
#include "recordingsink.h"

#include <QTest>

namespace {

// Records every event of one collection as "Add:key", "Move:key", "Remove:key"
// (the key read while the event is delivered).
struct EventLog
{
    QStringList entries;
    // Not owned. The collection must outlive the log, because the destructor still calls
    // Unsubscribe on it.
    DataNodes *source = nullptr;
    int id = 0;

    // The callbacks hold this, so a log has to stay where it was made until it is destroyed. Nodes
    // added before it was made leave no entry.
    explicit EventLog(DataNodes *collection)
        : source(collection)
    {
        DataNodesEvents e;
        e.Add = [this](DataNode *DN) { entries << QStringLiteral("Add:") + DN->Key(); };
        e.Move = [this](DataNode *DN) { entries << QStringLiteral("Move:") + DN->Key(); };
        e.Remove = [this](DataNode *DN) { entries << QStringLiteral("Remove:") + DN->Key(); };
        id = source->Subscribe(std::move(e));
    }
    ~EventLog() { source->Unsubscribe(id); }
};

// A compiler root with a shape given as text: compilers separated by '|',
// each "name:param=v1,v2;param2=w1".
std::unique_ptr<DataNodes> makeCompilers(const QString &shape)
{
    auto root = std::make_unique<DataNodes>();
    // Set before the first Add, since the type of a collection decides whether its nodes get a
    // child collection and of which type.
    root->SetDataNodesType(dnsCompilers);
    // Splitting an empty text would still give one empty part, and so a compiler without a name.
    if (shape.isEmpty())
        return root;
    for (const QString &compilerSpec : shape.split(QLatin1Char('|'))) {
        const QString name = compilerSpec.section(QLatin1Char(':'), 0, 0);
        DataNode *compiler = root->Add(name);
        // Everything after the first colon; empty when the compiler has no parameters.
        const QString params = compilerSpec.section(QLatin1Char(':'), 1);
        if (params.isEmpty())
            continue;
        for (const QString &paramSpec : params.split(QLatin1Char(';'))) {
            DataNode *param = compiler->Childs()->Add(paramSpec.section(QLatin1Char('='), 0, 0));
            const QString values = paramSpec.section(QLatin1Char('='), 1);
            if (values.isEmpty())
                continue;
            for (const QString &v : values.split(QLatin1Char(',')))
                param->Childs()->Add(v);
        }
    }
    return root;
}

// Writes each node as index=value in the order of the collection, so that one text shows both the
// order and the numbering: "1=a 2=c" after the middle one of a, b, c was deleted.
QString valuesOf(const DataNodes &collection)
{
    QStringList out;
    for (const DataNodePtr &node : collection)
        out << QStringLiteral("%1=%2").arg(node->Index()).arg(node->Value());
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestDataNodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addOnEmptyCollection_data();
    void addOnEmptyCollection();
    void addEventReachesEveryAncestor();
    void childCollectionsByType_data();
    void childCollectionsByType();
    void siblingRuleOfActive_data();
    void siblingRuleOfActive();
    void text_data();
    void text();
    void keys();
    void move_data();
    void move();
    void moveOutOfRangeShowsMessage_data();
    void moveOutOfRangeShowsMessage();
    void deleteMiddleRenumbers();
    void removeOrderIsDepthFirstLastFirst();
    void clearRemovesWholeSubtree();
    void clearTellsWhoeverListens_data();
    void clearTellsWhoeverListens();
    void disposeDetachesEverything();
    void removeSubscriberReadsOldKey();
    void takeItemsMovesTheSubtreesSilently();
    void takeItemsRefusesAnotherType();
};

void TestDataNodes::addOnEmptyCollection_data()
{
    // clang-format off
    QTest::addColumn<int>("type");
    QTest::newRow("compilers")        << int(dnsCompilers);
    QTest::newRow("parameters")       << int(dnsParameters);
    QTest::newRow("parameter values") << int(dnsParameterValues);
    QTest::newRow("variables")        << int(dnsVariables);
    QTest::newRow("variable values")  << int(dnsVariableValues);
    // clang-format on
}

void TestDataNodes::addOnEmptyCollection()
{
    QFETCH(int, type);
    DataNodes root;
    root.SetDataNodesType(type);
    EventLog log(&root);
    DataNode *node = root.Add(QStringLiteral("x"));
    // The first node gets index 1 and is active without being told to be, whatever the type.
    QCOMPARE(node->Index(), 1);
    QVERIFY(node->Active());
    QCOMPARE(node->DataNodeType(), type);
    QCOMPARE(node->Parent(), &root);
    QCOMPARE(node->Value(), QStringLiteral("x"));
    QCOMPARE(log.entries.size(), 1);
    QVERIFY(log.entries.first().startsWith(QStringLiteral("Add:")));
    root.Dispose();
}

// An event raised deep in the tree is passed on to the subscribers of each collection above it.
void TestDataNodes::addEventReachesEveryAncestor()
{
    auto root = makeCompilers(QStringLiteral("a|b|c:p1;p2"));
    DataNode *compiler3 = root->Item(3);
    DataNode *param2 = compiler3->Childs()->Item(2);
    {
        // The inner block ends the logs before Dispose. Two of them watch collections inside the
        // tree, and their destructors still need those collections.
        EventLog atRoot(root.get());
        EventLog atCompiler(compiler3->Childs());
        EventLog atParam(param2->Childs());
        param2->Childs()->Add(QStringLiteral("v"));
        // The value node itself travels up, never its ancestors.
        const QStringList expected{QStringLiteral("Add:c3p2v1")};
        QCOMPARE(atParam.entries, expected);
        QCOMPARE(atCompiler.entries, expected);
        QCOMPARE(atRoot.entries, expected);
    }
    root->Dispose();
}

void TestDataNodes::childCollectionsByType_data()
{
    // clang-format off
    QTest::addColumn<int>("collectionType");
    QTest::addColumn<bool>("hasChilds");
    // -1 stands in rows without a child collection and is not compared there.
    QTest::addColumn<int>("childType");
    QTest::newRow("compiler")        << int(dnsCompilers)       << true  << int(dnsParameters);
    QTest::newRow("parameter")       << int(dnsParameters)      << true  << int(dnsParameterValues);
    QTest::newRow("parameter value") << int(dnsParameterValues) << false << -1;
    QTest::newRow("variable")        << int(dnsVariables)       << true  << int(dnsVariableValues);
    QTest::newRow("variable value")  << int(dnsVariableValues)  << false << -1;
    // clang-format on
}

void TestDataNodes::childCollectionsByType()
{
    QFETCH(int, collectionType);
    QFETCH(bool, hasChilds);
    QFETCH(int, childType);
    DataNodes root;
    root.SetDataNodesType(collectionType);
    DataNode *node = root.Add();
    // The lowest level has no child collection at all, not an empty one, so Childs() has to be
    // checked for null before use.
    QCOMPARE(node->Childs() != nullptr, hasChilds);
    if (hasChilds) {
        QCOMPARE(node->Childs()->DataNodesType(), childType);
        // The links alternate: the parent of a collection is a node, and the parent of a node is a
        // collection.
        QCOMPARE(node->Childs()->Parent(), node);
        QCOMPARE(node->Childs()->Count(), 0);
    }
    root.Dispose();
}

void TestDataNodes::siblingRuleOfActive_data()
{
    // clang-format off
    QTest::addColumn<int>("type");
    // True where at most one node of the collection may be active at a time.
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("compilers")        << int(dnsCompilers)       << false;
    QTest::newRow("parameters")       << int(dnsParameters)      << false;
    QTest::newRow("parameter values") << int(dnsParameterValues) << true;
    QTest::newRow("variables")        << int(dnsVariables)       << false;
    QTest::newRow("variable values")  << int(dnsVariableValues)  << true;
    // clang-format on
}

// With values, adding a, b and d leaves only d active, activating a switches d off, and clearing a
// then leaves none active. With the other types each flag stands alone, so b and d stay active
// throughout. That is why !exclusive is the expected flag of b and d after each step.
void TestDataNodes::siblingRuleOfActive()
{
    QFETCH(int, type);
    QFETCH(bool, exclusive);
    DataNodes c;
    c.SetDataNodesType(type);
    DataNode *a = c.Add(QStringLiteral("a"));
    DataNode *b = c.Add(QStringLiteral("b"));
    DataNode *d = c.Add(QStringLiteral("d"));
    // Adding made each new node active; for values only the last stays so.
    QCOMPARE(a->Active(), !exclusive);
    QCOMPARE(b->Active(), !exclusive);
    QVERIFY(d->Active());

    a->SetActive(true);
    QVERIFY(a->Active());
    QCOMPARE(b->Active(), !exclusive);
    QCOMPARE(d->Active(), !exclusive);

    // Clearing a flag never switches another one on.
    a->SetActive(false);
    QVERIFY(!a->Active());
    QCOMPARE(b->Active(), !exclusive);
    QCOMPARE(d->Active(), !exclusive);
    c.Dispose();
}

void TestDataNodes::text_data()
{
    // clang-format off
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    // An empty value is shown as 64 blanks, while Value() stays empty.
    QTest::newRow("empty")     << "" << QString(64, QLatin1Char(' '));
    // A single blank is not empty and is not padded.
    QTest::newRow("one blank") << " " << " ";
    QTest::newRow("plain")     << "gcc" << "gcc";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Übersetzer") << QString::fromUtf8("Übersetzer");
    // clang-format on
}

void TestDataNodes::text()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    DataNodes c;
    DataNode *node = c.Add(value);
    QCOMPARE(node->Text(), text);
    QCOMPARE(node->Value(), value);
    c.Dispose();
}

// Levels below the node itself are 0 in its key, as in "c1p0v0" for a compiler.
void TestDataNodes::keys()
{
    auto root = makeCompilers(QStringLiteral("only:p=v"));
    DataNode *compiler = root->Item(1);
    DataNode *param = compiler->Childs()->Item(1);
    DataNode *value = param->Childs()->Item(1);
    QCOMPARE(compiler->Key(), QStringLiteral("c1p0v0"));
    QCOMPARE(param->Key(), QStringLiteral("c1p1v0"));
    QCOMPARE(value->Key(), QStringLiteral("c1p1v1"));
    root->Dispose();

    DataNodes variables;
    variables.SetDataNodesType(dnsVariables);
    DataNode *variable = variables.Add(QStringLiteral("FILE1"));
    variable->Childs()->Add();
    // In a tree of variables the same letters serve one level down: the variable takes the c place
    // and its values the p place, so the second value is "c1p2v0".
    DataNode *second = variable->Childs()->Add();
    QCOMPARE(variable->Key(), QStringLiteral("c1p0v0"));
    QCOMPARE(second->Key(), QStringLiteral("c1p2v0"));
    variables.Dispose();
}

void TestDataNodes::move_data()
{
    // clang-format off
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    QTest::newRow("only item to 1")  << 1 << 1 << 1 << "1=a";
    // Taking a out of a, b, c moves b and c up one place, and a becomes number 3.
    QTest::newRow("first to end")    << 3 << 1 << 3 << "1=b 2=c 3=a";
    QTest::newRow("last to front")   << 3 << 3 << 1 << "1=c 2=a 3=b";
    QTest::newRow("middle down")     << 3 << 2 << 3 << "1=a 2=c 3=b";
    QTest::newRow("middle up")       << 3 << 2 << 1 << "1=b 2=a 3=c";
    QTest::newRow("same position")   << 3 << 2 << 2 << "1=a 2=b 3=c";
    // clang-format on
}

void TestDataNodes::move()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    DataNodes c;
    // Values are consecutive letters, so a count of 3 gives a, b, c.
    for (int k = 0; k < count; ++k)
        c.Add(QString(QChar(u'a' + k)));
    // In place before the move, so that a message would be recorded; a valid move must show none.
    RecordingSink sink;
    // Made after the nodes were added, so only the move is in the log.
    EventLog log(&c);
    DataNode *moved = c.Item(from);
    moved->Move(to);
    QCOMPARE(valuesOf(c), order);
    QCOMPARE(moved->Index(), to);
    // Move is raised also when the position did not change.
    QCOMPARE(log.entries, QStringList{QStringLiteral("Move:") + moved->Key()});
    QVERIFY(sink.calls().isEmpty());
    c.Dispose();
}

void TestDataNodes::moveOutOfRangeShowsMessage_data()
{
    // clang-format off
    QTest::addColumn<int>("to");
    QTest::newRow("zero")     << 0;
    // The collection holds three nodes, so 4 is the first position past the end.
    QTest::newRow("n + 1")    << 4;
    QTest::newRow("negative") << -5;
    // clang-format on
}

// A refused move changes nothing: the order stays, no event is raised, and the one sign of it is a
// message with an Ok button.
void TestDataNodes::moveOutOfRangeShowsMessage()
{
    QFETCH(int, to);
    DataNodes c;
    c.Add(QStringLiteral("a"));
    c.Add(QStringLiteral("b"));
    c.Add(QStringLiteral("c"));
    RecordingSink sink;
    EventLog log(&c);
    c.Item(1)->Move(to);
    QCOMPARE(valuesOf(c), QStringLiteral("1=a 2=b 3=c"));
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(sink.calls().size(), 1);
    const RecordingSink::Call &call = sink.calls().first();
    QCOMPARE(call.text, QStringLiteral("DestinationIndex out of range"));
    QCOMPARE(call.buttons, MsgButtons::Ok);
    QCOMPARE(call.icon, MsgIcon::Exclamation);
    QCOMPARE(call.title, Titles::ApplicationTitle());
    c.Dispose();
}

void TestDataNodes::deleteMiddleRenumbers()
{
    auto root = makeCompilers(QStringLiteral("a|b|c"));
    // ItemRef gives a shared reference, which keeps the node alive after it has left the tree. A
    // plain pointer from Item is enough for the last node, since that one stays.
    DataNodePtr middle = root->ItemRef(2);
    DataNode *last = root->Item(3);
    QCOMPARE(last->Key(), QStringLiteral("c3p0v0"));
    middle->Delete();
    QCOMPARE(valuesOf(*root), QStringLiteral("1=a 2=c"));
    // The key is worked out from the present position, so it follows the index from 3 to 2.
    QCOMPARE(last->Key(), QStringLiteral("c2p0v0"));
    // The detached node stays valid but reaches nothing of the tree.
    QCOMPARE(middle->Index(), 0);
    QVERIFY(middle->Parent() == nullptr);
    QVERIFY(middle->Value().isEmpty());
    QVERIFY(middle->Childs() == nullptr);
    root->Dispose();
}

void TestDataNodes::removeOrderIsDepthFirstLastFirst()
{
    // Compiler 2 with P1 (V1, V2) and P2 (W1).
    auto root = makeCompilers(QStringLiteral("first|comp:P1=V1,V2;P2=W1"));
    EventLog log(root.get());
    QStringList values;
    DataNodesEvents e;
    // A second subscriber on the same collection, which records values where the log records keys;
    // both hear each removal.
    e.Remove = [&values](DataNode *DN) { values << DN->Value(); };
    const int id = root->Subscribe(e);
    root->Item(2)->Delete();
    root->Unsubscribe(id);
    // Children go before their parent and later siblings before earlier ones: W1 and P2 first,
    // then V2, V1 and P1, and the compiler itself last.
    QCOMPARE(values, (QStringList{"W1", "P2", "V2", "V1", "P1", "comp"}));
    // A node's ancestors are still attached when its own event is raised, so each key is complete.
    // Going from the last to the first also means that no remaining sibling is renumbered on the
    // way.
    QCOMPARE(log.entries, (QStringList{"Remove:c2p2v1", "Remove:c2p2v0", "Remove:c2p1v2",
                                       "Remove:c2p1v1", "Remove:c2p1v0", "Remove:c2p0v0"}));
    QCOMPARE(root->Count(), 1);
    root->Dispose();
}

void TestDataNodes::clearRemovesWholeSubtree()
{
    auto root = makeCompilers(QStringLiteral("a:p=x|b:q=y,z"));
    // Keeps the two compilers alive past Clear, so that their detached state can be read.
    QList<DataNodePtr> held{root->ItemRef(1), root->ItemRef(2)};
    EventLog log(root.get());
    root->Clear();
    QCOMPARE(root->Count(), 0);
    // The whole of compiler 2 goes before anything of compiler 1, and each key is the one the node
    // had before the clear.
    QCOMPARE(log.entries,
             (QStringList{"Remove:c2p1v2", "Remove:c2p1v1", "Remove:c2p1v0", "Remove:c2p0v0",
                          "Remove:c1p1v1", "Remove:c1p1v0", "Remove:c1p0v0"}));
    for (const DataNodePtr &node : held) {
        QCOMPARE(node->Index(), 0);
        QVERIFY(node->Parent() == nullptr);
    }
    root->Dispose();
}

// A subscriber hears the nodes of its own collection and those below it, not the owner of that
// collection.
void TestDataNodes::clearTellsWhoeverListens_data()
{
    // clang-format off
    QTest::addColumn<QString>("listener"); // the collection subscribed to, by key
    QTest::addColumn<QStringList>("heard");
    // Without a subscriber the nodes must still be detached, which the checks after Clear verify
    // for every row.
    QTest::newRow("nobody")         << QString() << QStringList{};
    QTest::newRow("the root")       << "root"    << QStringList{"z", "y", "q", "b", "x", "p", "a"};
    QTest::newRow("b's parameters") << "c2p0v0"  << QStringList{"z", "y", "q"};
    QTest::newRow("q's values")     << "c2p1v0"  << QStringList{"z", "y"};
    QTest::newRow("a's parameters") << "c1p0v0"  << QStringList{"x", "p"};
    // clang-format on
}

void TestDataNodes::clearTellsWhoeverListens()
{
    QFETCH(QString, listener);
    QFETCH(QStringList, heard);
    auto root = makeCompilers(QStringLiteral("a:p=x|b:q=y,z"));
    DataNodes *listened = root.get();
    // Only a key begins with c; "root" and the empty name leave the root selected. "c2p1v0" leads
    // to compiler 2, then to its parameter 1, and so to the collection of q's values, while
    // "c2p0v0" stops at compiler 2 and selects its parameters.
    if (listener.startsWith(u'c')) {
        const bool parameter = NodeKey::KeyIndexP(listener) > 0;
        DataNode *owner = root->Item(NodeKey::KeyIndexC(listener));
        if (parameter)
            owner = owner->Childs()->Item(NodeKey::KeyIndexP(listener));
        listened = owner->Childs();
    }
    QStringList removed;
    DataNodesEvents e;
    e.Remove = [&removed](DataNode *DN) { removed << DN->Value(); };
    // The row "nobody" subscribes to nothing, so removed must stay empty there.
    if (!listener.isEmpty())
        listened->Subscribe(e);
    // Every node, held past the clear.
    QList<DataNodePtr> held;
    for (int c = 1; c <= root->Count(); ++c) {
        held << root->ItemRef(c);
        DataNodes *parameters = root->Item(c)->Childs();
        for (int p = 1; p <= parameters->Count(); ++p) {
            held << parameters->ItemRef(p);
            for (int v = 1; v <= parameters->Item(p)->Childs()->Count(); ++v)
                held << parameters->Item(p)->Childs()->ItemRef(v);
        }
    }
    // Two compilers, two parameters and three values. This makes sure that the walk reached the
    // whole tree before it is cleared.
    QCOMPARE(held.size(), 7);
    root->Clear();
    QCOMPARE(removed, heard);
    QCOMPARE(root->Count(), 0);
    // Nodes at each level are detached, not just the compilers: a reference held from outside
    // finds index 0, no parent, no value and no children.
    for (const DataNodePtr &node : std::as_const(held)) {
        QCOMPARE(node->Index(), 0);
        QVERIFY(node->Parent() == nullptr);
        QVERIFY(node->Value().isEmpty());
        QVERIFY(node->Childs() == nullptr);
    }
    root->Dispose();
}

void TestDataNodes::disposeDetachesEverything()
{
    auto root = makeCompilers(QStringLiteral("a:p=x"));
    // Weak references do not keep the nodes alive, so they show whether the tree itself let go of
    // them, at the top level and at the lowest.
    std::weak_ptr<DataNode> compiler = root->ItemRef(1);
    std::weak_ptr<DataNode> value = root->Item(1)->Childs()->Item(1)->Childs()->ItemRef(1);
    root->Dispose();
    QCOMPARE(root->Count(), 0);
    QVERIFY(root->Parent() == nullptr);
    // Nothing keeps the nodes alive once the tree is disposed: no cycles.
    QVERIFY(compiler.expired());
    QVERIFY(value.expired());
}

void TestDataNodes::removeSubscriberReadsOldKey()
{
    auto root = makeCompilers(QStringLiteral("a|b|c"));
    QString seenKey;
    // A value that no node has, so the checks below fail if the event never comes.
    int seenIndex = -1;
    DataNodes *seenParent = nullptr;
    DataNodesEvents e;
    e.Remove = [&](DataNode *DN) {
        seenKey = DN->Key();
        seenIndex = DN->Index();
        seenParent = DN->Parent();
    };
    root->Subscribe(e);
    // The event is raised while the node is still in place: the subscriber reads index 3 and the
    // old parent, where a node looked at after its removal gives 0 and null.
    root->Remove(3);
    QCOMPARE(seenKey, QStringLiteral("c3p0v0"));
    QCOMPARE(seenIndex, 3);
    QCOMPARE(seenParent, root.get());
    root->Dispose();
}

void TestDataNodes::takeItemsMovesTheSubtreesSilently()
{
    auto target = makeCompilers(QStringLiteral("old:p=x"));
    auto source = makeCompilers(QStringLiteral("a:p1=v1,v2|b"));
    // Kept to show that the node itself changes trees and is not copied.
    DataNode *a = source->Item(1);
    EventLog log(target.get());
    QVERIFY(target->TakeItems(*source));
    // Only the replaced items raise events, as Clear does.
    QCOMPARE(log.entries,
             (QStringList{QStringLiteral("Remove:c1p1v1"), QStringLiteral("Remove:c1p1v0"),
                          QStringLiteral("Remove:c1p0v0")}));
    // The source is left empty but usable, and is still disposed on its own below.
    QCOMPARE(source->Count(), 0);
    QCOMPARE(valuesOf(*target), QStringLiteral("1=a 2=b"));
    QCOMPARE(target->Item(1), a);
    QCOMPARE(a->Parent(), target.get());
    // Compiler 1, parameter 1, value 2: the levels below a come along unchanged, and the key is
    // now counted from the new root.
    QCOMPARE(a->Childs()->Item(1)->Childs()->Item(2)->Key(), QStringLiteral("c1p1v2"));
    // Events of the moved subtree now reach the new root.
    log.entries.clear();
    // The entries of the replaced items are cleared first, so the log holds only this Add. The new
    // value is the third after v1 and v2, hence "c1p1v3".
    a->Childs()->Item(1)->Childs()->Add(QStringLiteral("v3"));
    QCOMPARE(log.entries, QStringList{QStringLiteral("Add:c1p1v3")});
    target->Dispose();
    source->Dispose();
}

// A refusal has to come before anything is removed, because a successful call first empties the
// target. The kept item and the empty log both show this.
void TestDataNodes::takeItemsRefusesAnotherType()
{
    auto target = makeCompilers(QStringLiteral("keep"));
    DataNodes variables;
    variables.SetDataNodesType(dnsVariables);
    variables.Add(QStringLiteral("V"));
    EventLog log(target.get());
    QVERIFY(!target->TakeItems(variables));
    // Taking from itself is refused as well, although the type agrees: the items to be taken would
    // be the ones to be replaced.
    QVERIFY(!target->TakeItems(*target));
    QCOMPARE(valuesOf(*target), QStringLiteral("1=keep"));
    QCOMPARE(variables.Count(), 1);
    QVERIFY(log.entries.isEmpty());
    target->Dispose();
    variables.Dispose();
}

// Needs no display, since the model is tested without widgets and messages go to the recording
// sink.
QTEST_GUILESS_MAIN(TestDataNodes)
#include "test_datanodes.moc"
