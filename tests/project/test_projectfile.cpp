/*
 * Checks the project file format from both sides: what write produces, and what read and load
 * accept, refuse and leave in the roots. Input comes either from write, through roots that make
 * builds out of a short text notation, or from property bags put together by hand, so that a
 * mistake shared by writer and reader still shows. Files are nested bags, each stored as bytes
 * inside its parent, which is why the helpers build from the innermost level outwards and bagAt
 * walks inwards. Results are compared as text dumps of the trees, and damaged input is judged by
 * its error text.
 */
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/propertybag.h"
#include "projecttree.h"

#include <QTest>

#include <optional>

namespace {

using ProjectTree::dump;
using ProjectTree::make;

// Node and collection bags built by hand, as another writer would.
QByteArray nodeBag(const QString &value, std::optional<bool> active = {},
                   std::optional<QByteArray> childs = {})
{
    // Keys are written in the writer's own order: Value, Active, Childs. That lets
    // flagsAreReadAsStored compare whole files byte for byte.
    PropertyBag bag;
    bag.WriteProperty("Value", value);
    // An absent key is different from a stored one: a node without "Active" reads as active, and
    // the writer stores the key for inactive nodes.
    if (active)
        bag.WriteProperty("Active", *active);
    if (childs)
        bag.WriteProperty("Childs", *childs);
    return bag.Contents();
}

// Returns the bag itself; callers take Contents() to nest it in a node. Two items give the keys
// Count = 2, Item1 and Item2.
PropertyBag collectionBag(const QList<QByteArray> &items)
{
    PropertyBag bag;
    // The cast fixes the stored type as integer, the one the reader demands for "Count".
    bag.WriteProperty("Count", qint32(items.size()));
    // Item keys count from 1, the list from 0.
    for (int k = 1; k <= items.size(); ++k)
        bag.WriteProperty(QStringLiteral("Item%1").arg(k), items.at(k - 1));
    return bag;
}

// Compilers "gcc" (parameter "-c" with values "a.c", "b.c") and "cl"
// (no parameters), as collection bag bytes.
QByteArray twoCompilers()
{
    // Built from the inside out, because a parent stores the finished bytes of its child
    // collection. "a.c" is stored as inactive, "b.c" has no flag and so counts as active.
    const QByteArray values =
        collectionBag({nodeBag(QStringLiteral("a.c"), false), nodeBag(QStringLiteral("b.c"))})
            .Contents();
    const QByteArray params = collectionBag({nodeBag(QStringLiteral("-c"), {}, values)}).Contents();
    return collectionBag({nodeBag(QStringLiteral("gcc"), {}, params),
                          nodeBag(QStringLiteral("cl"), {}, collectionBag({}).Contents())})
        .Contents();
}

// Each line is one node: its position, its type number, on or off, and its text. "c1p1v2 t2 on
// [b.c]" is the second value of the first parameter of the first compiler.
const QString TwoCompilersDump = QStringLiteral("c1p0v0 t0 on [gcc]\n"
                                                "c1p1v0 t1 on [-c]\n"
                                                "c1p1v1 t2 off [a.c]\n"
                                                "c1p1v2 t2 on [b.c]\n"
                                                "c2p0v0 t0 on [cl]");
// What a file of version 1 or 2 leaves in the variables root: FILE1 with a single active value.
// Here p numbers the values of a variable.
const QString DefaultVariablesDump = QStringLiteral("c1p0v0 t3 on [FILE1]\n"
                                                    "c1p1v0 t4 on []");

// The description text stays the same whichever identification is passed. Tests with KESTRF#0002
// and KESTRF#0003 both use it, so the version must come from the identification.
QByteArray fileBag(const std::optional<QString> &identification, const QByteArray &content)
{
    PropertyBag bag;
    bag.WriteProperty("_FileFormatDescription", "Kestrune File Version 0.2");
    if (identification)
        bag.WriteProperty("_FileFormatIdentification", *identification);
    bag.WriteProperty("_Content", content);
    return bag.Contents();
}

QByteArray contentBag(const QByteArray &compilers, const std::optional<QByteArray> &variables)
{
    PropertyBag bag;
    bag.WriteProperty("Compilers", compilers);
    // Left out for version 2, whose content has compilers alone.
    if (variables)
        bag.WriteProperty("Variables", *variables);
    return bag.Contents();
}

// The roots the window would watch, with a record of their events.
struct WatchedProject
{
    // Both roots are filled before the constructor subscribes, so the record starts empty and
    // later shows just what a load causes.
    std::unique_ptr<DataNodes> compilers = make(dnsCompilers, QStringLiteral("old:-x=1"));
    std::unique_ptr<DataNodes> variables = make(dnsVariables, QStringLiteral("OLD=v"));
    QStringList events;

    // The handlers keep a pointer to this object, so it must stay where it was built: do not copy
    // or move it.
    WatchedProject()
    {
        for (DataNodes *root : {compilers.get(), variables.get()}) {
            DataNodesEvents e;
            e.Add = [this](DataNode *DN) { events << QStringLiteral("Add:") + DN->Value(); };
            e.Remove = [this](DataNode *DN) { events << QStringLiteral("Remove:") + DN->Value(); };
            root->Subscribe(std::move(e));
        }
    }
    // Both trees in one text, so a single comparison tells whether anything changed.
    QString state() const { return dump(*compilers) + QStringLiteral(" | ") + dump(*variables); }
};

// Reads into two fresh, empty roots and hands back their dumps if asked. The dumps are also filled
// after a refused read, so callers check the result first.
ProjectFile::ReadResult readInto(const QByteArray &bytes, QString *compilers = nullptr,
                                 QString *variables = nullptr)
{
    auto c = make(dnsCompilers, QString());
    auto v = make(dnsVariables, QString());
    ProjectFile::ReadResult result = ProjectFile::read(bytes, *c, *v);
    if (compilers)
        *compilers = dump(*c);
    if (variables)
        *variables = dump(*v);
    return result;
}

// The shared sample. In the notation "|" separates compilers or variables, ":" starts the
// parameters, ";" separates them, "=" starts the values, "," separates those, and "!" switches a
// node off. "cl:" therefore has one parameter with an empty text and no values.
QByteArray sampleFile()
{
    auto c = make(dnsCompilers, QStringLiteral("gcc:-c=!a,b;-o=x|cl:"));
    auto v = make(dnsVariables, QStringLiteral("FILE1=|SRC=a.c,b.c"));
    return ProjectFile::write(*c, *v);
}

// Keys come in stored order, so comparing this list checks the order and finds surplus keys as
// well as missing ones.
QStringList keysOf(const PropertyBag &bag)
{
    QStringList keys;
    for (int i = 0; i < bag.count(); ++i)
        keys << bag.keyAt(i);
    return keys;
}

// Follows path through the nested bags, one key per level; an empty path gives the outermost bag.
// If a step fails the result is an empty bag, so the caller's comparison of keys fails rather than
// the walk itself.
PropertyBag bagAt(const QByteArray &bytes, const QStringList &path)
{
    PropertyBag bag;
    if (!bag.setContents(bytes, nullptr))
        return PropertyBag();
    for (const QString &key : path) {
        // A separate bag takes the result, because the current one is still the source while its
        // child is decoded.
        PropertyBag next;
        if (!bag.ReadBag(key, &next, nullptr))
            return PropertyBag();
        bag = next;
    }
    return bag;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsEveryNode_data();
    void roundTripKeepsEveryNode();
    void keyLayoutOfTheFile();
    void emptyRootsHaveCountZeroAndNoItems();
    void tenthItemIsItem10();
    void flagsAreReadAsStored();
    void readThenWriteGivesTheSameBytes();
    void equalTextsShareOneString();
    void olderVersionsGetTheDefaultVariables_data();
    void olderVersionsGetTheDefaultVariables();
    void unknownIdentificationIsRefused_data();
    void unknownIdentificationIsRefused();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void everyTruncationIsRefused();
    void flippedBytesNeverBreakTheModel();
    void fourGiBClaimIsRefused();
    void loadReplacesTheItemsOfTheSameRoots();
    void failedLoadKeepsTheProject();
};

void TestProjectFile::roundTripKeepsEveryNode_data()
{
    // clang-format off
    QTest::addColumn<QString>("compilers");
    // Both columns use the notation of make, and each row must come back from the file with the
    // same dump.
    QTest::addColumn<QString>("variables");
    QTest::newRow("empty project")      << QString() << QString();
    QTest::newRow("new project")        << ":=${FILE1}" << "FILE1=";
    QTest::newRow("empty values")       << ":=,;=|" << "=,|";
    QTest::newRow("non-ascii")          << "gcc-ü:-Dµ=€,日本,😀" << "ДАТА=ä ö,\t tab"
                                        ;
    // Inactive nodes at each level: a compiler, a parameter, values, a variable.
    QTest::newRow("inactive nodes")     << "!gcc:!-c=!a,!b|cl:-o=x,y" << "!V=!a,!b|W=c";
    // Groups in which all values are off. Reading must not switch one on to give the group an
    // active value.
    QTest::newRow("no active value")    << "gcc:-c=!a,!b,!c" << "V=!a";
    QTest::newRow("blank and spaces")   << " :  = " << " =  ";
    // Many decoders take a U+FEFF at the start of a text for a byte order mark and drop it; here
    // it is part of the text and must survive, even twice in a row.
    QTest::newRow("leading U+FEFF")     << QStringLiteral("\uFEFFgcc:\uFEFF-c=\uFEFF")
                                        << QStringLiteral("\uFEFFV=\uFEFF\uFEFFx");
    QStringList many;
    // Gives c1:p=7 up to c12:p=84. Together with the eleven values below, this takes item numbers
    // past 9 among compilers, parameter values and variable values, where "Item10" would sort
    // before "Item2" as text.
    for (int i = 1; i <= 12; ++i)
        many << QStringLiteral("c%1:p=%2").arg(i).arg(i * 7);
    QStringList values;
    for (int i = 1; i <= 11; ++i)
        values << QStringLiteral("v%1").arg(i);
    QTest::newRow("12 compilers, 11 values")
        << many.join(QLatin1Char('|')) + QStringLiteral("|x:y=") + values.join(QLatin1Char(','))
        << QStringLiteral("N=") + values.join(QLatin1Char(','));
    // More distinct texts than the reader keeps to share, and each one
    // again after thousands of others.
    QStringList distinct, names;
    // The names are all different while the values run through t0 to t96 again and again: compiler
    // 97 has the value t0, compiler 6000 the value t83, since 6000 = 61 * 97 + 83.
    for (int i = 1; i <= 6000; ++i)
        distinct << QStringLiteral("t%1:t%1=t%2").arg(i).arg(i % 97);
    // The variables repeat t1 to t50, texts that first appeared at the very beginning of the
    // compilers.
    for (int i = 1; i <= 50; ++i)
        names << QStringLiteral("t%1").arg(i);
    QTest::newRow("6000 compilers, texts repeated far apart")
        << distinct.join(QLatin1Char('|'))
        << QStringLiteral("t1=") + names.join(QLatin1Char(','));
    // clang-format on
}

void TestProjectFile::roundTripKeepsEveryNode()
{
    QFETCH(QString, compilers);
    QFETCH(QString, variables);
    auto c = make(dnsCompilers, compilers);
    auto v = make(dnsVariables, variables);
    // Expanded is not stored: every node comes back expanded.
    if (c->Count() > 0)
        c->Item(1)->SetExpanded(false);
    const QByteArray bytes = ProjectFile::write(*c, *v);
    QString readCompilers, readVariables;
    const ProjectFile::ReadResult result = readInto(bytes, &readCompilers, &readVariables);
    QVERIFY2(result.ok, qPrintable(result.error));
    // write produces the newest version, so this number changes with the format.
    QCOMPARE(result.version, 3);
    QVERIFY(result.error.isEmpty());
    // The expected dump is taken after write, so it also shows the roots as write left them.
    QCOMPARE(readCompilers, dump(*c));
    QCOMPARE(readVariables, dump(*v));
    // Two dumps could be equal and both carry the mark of a damaged tree, so the mark is looked
    // for by itself.
    QVERIFY(!readCompilers.contains(QLatin1StringView("BROKEN")));
    QVERIFY(!readVariables.contains(QLatin1StringView("BROKEN")));
}

void TestProjectFile::equalTextsShareOneString()
{
    // A project of many compilers with the same parameters holds each of
    // those texts once, not once per node.
    QStringList shape;
    // The compiler names differ by their number; the parameters -O and -o and the values 2, 3 and
    // out are the same in all fifty.
    for (int i = 1; i <= 50; ++i)
        shape << QStringLiteral("gcc %1:-O=2,3;-o=out").arg(i);
    auto c = make(dnsCompilers, shape.join(QLatin1Char('|')));
    auto v = make(dnsVariables, QString());
    auto readC = make(dnsCompilers, QString());
    auto readV = make(dnsVariables, QString());
    QVERIFY(ProjectFile::read(ProjectFile::write(*c, *v), *readC, *readV).ok);
    // Sharing must not mix texts up: the content is compared first, the storage afterwards.
    QCOMPARE(dump(*readC), dump(*c));
    const DataNode *first = readC->Item(1);
    for (int i = 2; i <= 50; ++i) {
        const DataNode *other = readC->Item(i);
        // Shows that the compilers really have different names, so the sharing below is not due to
        // one node being compared with itself.
        QVERIFY(other->Value() != first->Value());
        for (int p = 1; p <= 2; ++p) {
            const DataNode *param = other->Childs()->Item(p);
            // Compares the addresses of the character data, not the texts. Equal addresses mean
            // that both QString objects share one buffer; equal texts in separate buffers would
            // fail here.
            QCOMPARE(param->Value().constData(), first->Childs()->Item(p)->Value().constData());
            for (int k = 1; k <= param->Childs()->Count(); ++k) {
                QCOMPARE(param->Childs()->Item(k)->Value().constData(),
                         first->Childs()->Item(p)->Childs()->Item(k)->Value().constData());
            }
        }
    }
}

void TestProjectFile::keyLayoutOfTheFile()
{
    const QByteArray bytes = sampleFile();
    PropertyBag file = bagAt(bytes, {});
    // The order counts here as well, since keysOf lists the keys as stored.
    QCOMPARE(keysOf(file), (QStringList{QStringLiteral("_FileFormatDescription"),
                                        QStringLiteral("_FileFormatIdentification"),
                                        QStringLiteral("_Content")}));
    QCOMPARE(file.ReadProperty("_FileFormatDescription").toString(),
             QStringLiteral("Kestrune File Version 0.2"));
    QCOMPARE(file.ReadProperty("_FileFormatIdentification").toString(),
             QStringLiteral("KESTRF#0003"));
    // A nested bag is a plain byte array to the bag around it, so it has to be decoded again at
    // each level.
    QCOMPARE(file.typeOf("_Content"), PropertyValue::Type::Bytes);
    QCOMPARE(keysOf(bagAt(bytes, {QStringLiteral("_Content")})),
             (QStringList{QStringLiteral("Compilers"), QStringLiteral("Variables")}));

    const QStringList compilers{QStringLiteral("_Content"), QStringLiteral("Compilers")};
    const PropertyBag list = bagAt(bytes, compilers);
    QCOMPARE(keysOf(list), (QStringList{QStringLiteral("Count"), QStringLiteral("Item1"),
                                        QStringLiteral("Item2")}));
    QCOMPARE(list.ReadProperty("Count").type(), PropertyValue::Type::Int);
    QCOMPARE(list.ReadProperty("Count").toInt(), 2);

    // One bag in the file, reached by path from the outermost bag, and the exact keys it must
    // have.
    struct Expect
    {
        QStringList path;
        QStringList keys;
    };
    const QString V = QStringLiteral("Value"), A = QStringLiteral("Active"),
                  C = QStringLiteral("Childs"), I1 = QStringLiteral("Item1"),
                  I2 = QStringLiteral("Item2");
    // Active appears on switched-off nodes only. The last entry is the first value of SRC: the
    // sample does not mark it with "!", yet it is stored as off, because the value added after it
    // became the active one.
    const QList<Expect> nodes = {
        {compilers + QStringList{I1}, {V, C}},               // compiler
        {compilers + QStringList{I1, C, I1}, {V, C}},        // parameter
        {compilers + QStringList{I1, C, I1, C, I1}, {V, A}}, // a, switched off
        {compilers + QStringList{I1, C, I1, C, I2}, {V}},    // b, active
        {compilers + QStringList{I2, C, I1}, {V, C}},        // empty parameter
        {{QStringLiteral("_Content"), QStringLiteral("Variables"), I2}, {V, C}},
        {{QStringLiteral("_Content"), QStringLiteral("Variables"), I2, C, I1}, {V, A}},
    };
    for (const Expect &e : nodes) {
        const PropertyBag node = bagAt(bytes, e.path);
        QCOMPARE(keysOf(node), e.keys);
        QCOMPARE(node.typeOf("Value"), PropertyValue::Type::String);
        // Where the key is stored it must be false; an active node is expressed by leaving the key
        // out.
        if (node.contains("Active")) {
            QCOMPARE(node.typeOf("Active"), PropertyValue::Type::Bool);
            QCOMPARE(node.ReadProperty("Active").toBool(), false);
        }
        if (node.contains("Childs"))
            QCOMPARE(node.typeOf("Childs"), PropertyValue::Type::Bytes);
    }
    // A parameter without values still stores its (empty) collection.
    QCOMPARE(keysOf(bagAt(bytes, compilers + QStringList{I2, C, I1, C})),
             QStringList{QStringLiteral("Count")});
}

void TestProjectFile::emptyRootsHaveCountZeroAndNoItems()
{
    auto c = make(dnsCompilers, QString());
    auto v = make(dnsVariables, QString());
    const QByteArray bytes = ProjectFile::write(*c, *v);
    for (const char *root : {"Compilers", "Variables"}) {
        // Even an empty collection is written, with Count = 0, so a reader can tell "no items"
        // from a missing collection.
        const PropertyBag list =
            bagAt(bytes, {QStringLiteral("_Content"), QLatin1StringView(root)});
        QCOMPARE(keysOf(list), QStringList{QStringLiteral("Count")});
        QCOMPARE(list.ReadProperty("Count").toInt(), 0);
    }
}

void TestProjectFile::tenthItemIsItem10()
{
    // Each compiler's text is its own position, so the text found under a key tells which node was
    // stored there.
    auto c = make(dnsCompilers, QStringLiteral("1|2|3|4|5|6|7|8|9|10|11"));
    auto v = make(dnsVariables, QString());
    const PropertyBag list = bagAt(ProjectFile::write(*c, *v),
                                   {QStringLiteral("_Content"), QStringLiteral("Compilers")});
    // Count takes index 0, so index and item number agree: index 10 holds Item10.
    QCOMPARE(list.keyAt(10), QStringLiteral("Item10"));
    QCOMPARE(list.keyAt(11), QStringLiteral("Item11"));
    PropertyBag tenth;
    QVERIFY(list.ReadBag("Item10", &tenth, nullptr));
    QCOMPARE(tenth.ReadProperty("Value").toString(), QStringLiteral("10"));
}

void TestProjectFile::flagsAreReadAsStored()
{
    // Three active values of one parameter and a variable without an active
    // value: the reader keeps them as they are, without the sibling rule.
    const QByteArray values =
        collectionBag({nodeBag(QStringLiteral("a")), nodeBag(QStringLiteral("b")),
                       nodeBag(QStringLiteral("c"))})
            .Contents();
    // Wraps the values in a parameter and that in a compiler, since the file must be complete to
    // be read.
    const QByteArray compilers =
        collectionBag(
            {nodeBag(QStringLiteral("gcc"), {},
                     collectionBag({nodeBag(QStringLiteral("-c"), {}, values)}).Contents())})
            .Contents();
    // Both values carry Active = false, a state without any active value.
    const QByteArray variables =
        collectionBag({nodeBag(QStringLiteral("V"), {},
                               collectionBag({nodeBag(QStringLiteral("x"), false),
                                              nodeBag(QStringLiteral("y"), false)})
                                   .Contents())})
            .Contents();
    const QByteArray bytes =
        fileBag(QStringLiteral("KESTRF#0003"), contentBag(compilers, variables));
    QString c, v;
    QVERIFY(readInto(bytes, &c, &v).ok);
    // Three values are on at once. A reader that added them one by one under the usual rule would
    // leave just one of them on.
    QCOMPARE(c, QStringLiteral("c1p0v0 t0 on [gcc]\nc1p1v0 t1 on [-c]\nc1p1v1 t2 on [a]\n"
                               "c1p1v2 t2 on [b]\nc1p1v3 t2 on [c]"));
    QCOMPARE(v, QStringLiteral("c1p0v0 t3 on [V]\nc1p1v0 t4 off [x]\nc1p2v0 t4 off [y]"));

    // Written back, the file is the same byte for byte.
    auto rc = make(dnsCompilers, QString());
    auto rv = make(dnsVariables, QString());
    QVERIFY(ProjectFile::read(bytes, *rc, *rv).ok);
    // Holds because the hand-made bags use the writer's keys in the writer's order, and store
    // Active for inactive nodes alone.
    QCOMPARE(ProjectFile::write(*rc, *rv), bytes);
}

void TestProjectFile::readThenWriteGivesTheSameBytes()
{
    // Complements the round trip by trees: two equal dumps could still come from different bytes,
    // for example with keys in another order.
    const QByteArray bytes = sampleFile();
    auto c = make(dnsCompilers, QString());
    auto v = make(dnsVariables, QString());
    QVERIFY(ProjectFile::read(bytes, *c, *v).ok);
    QCOMPARE(ProjectFile::write(*c, *v), bytes);
}

void TestProjectFile::olderVersionsGetTheDefaultVariables_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("version");

    // In version 1 the compiler list lies directly in the outermost bag, next to the format keys
    // and without "_Content".
    auto version1 = [](const std::optional<QString> &id, bool description) {
        PropertyBag file;
        if (description)
            file.WriteProperty("_FileFormatDescription", "Kestrune File Version 0.1");
        if (id)
            file.WriteProperty("_FileFormatIdentification", *id);
        PropertyBag list;
        list.setContents(twoCompilers(), nullptr);
        // Copies Count and the items one by one, with their types, from the list into the file
        // bag.
        for (int i = 0; i < list.count(); ++i)
            file.WriteProperty(list.keyAt(i), list.ReadProperty(list.keyAt(i)));
        return file.Contents();
    };
    // A file without an identification is not refused but read as version 1, so its outermost bag
    // holds nothing but the list.
    QTest::newRow("1, no identification") << version1({}, false) << 1;
    QTest::newRow("1, identified") << version1(QStringLiteral("KESTRF#0001"), true) << 1;
    QTest::newRow("2") << fileBag(QStringLiteral("KESTRF#0002"), contentBag(twoCompilers(), {}))
                       << 2;
    // Version 2 has no variables; any that are there are not read.
    const QByteArray stray = collectionBag({nodeBag(QStringLiteral("X"), {}, collectionBag({}).Contents())})
                                 .Contents();
    // The variable X must not show up: the expected variables are the default ones here too.
    QTest::newRow("2, stray variables")
        << fileBag(QStringLiteral("KESTRF#0002"), contentBag(twoCompilers(), stray)) << 2;
    // clang-format on
}

void TestProjectFile::olderVersionsGetTheDefaultVariables()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, version);
    QVERIFY(!bytes.isEmpty());
    QString c, v;
    const ProjectFile::ReadResult result = readInto(bytes, &c, &v);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.version, version);
    // All rows hold the same compilers, so one expected dump serves every layout.
    QCOMPARE(c, TwoCompilersDump);
    QCOMPARE(v, DefaultVariablesDump);
}

void TestProjectFile::unknownIdentificationIsRefused_data()
{
    // clang-format off
    QTest::addColumn<QString>("identification");
    // The comparison is exact: another case, a trailing blank or a later number is enough for a
    // refusal. A present but unknown identification is never taken for an old file, unlike a
    // missing one.
    QTest::newRow("lower case")     << "kestrf#0003";
    QTest::newRow("one letter")     << "KESTRf#0003";
    QTest::newRow("trailing blank") << "KESTRF#0003 ";
    QTest::newRow("version 4")      << "KESTRF#0004";
    QTest::newRow("empty")          << "";
    // clang-format on
}

void TestProjectFile::unknownIdentificationIsRefused()
{
    QFETCH(QString, identification);
    // Everything else in the file is valid, so the identification is the one possible cause of the
    // error.
    const QByteArray bytes =
        fileBag(identification, contentBag(twoCompilers(), collectionBag({}).Contents()));
    const ProjectFile::ReadResult result = readInto(bytes);
    QVERIFY(!result.ok);
    // A refused file reports version 0, not the number it claims.
    QCOMPARE(result.version, 0);
    QCOMPARE(result.error,
             QStringLiteral("its format identification \"%1\" is unknown (known are KESTRF#0001 "
                            "to KESTRF#0003)")
                 .arg(identification));
}

void TestProjectFile::damagedFilesAreRefused_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Each row after the plain byte cases changes one thing in this valid file, so the reason can
    // be tied to that change.
    const QByteArray good = sampleFile();
    using ProjectTree::edit;
    const QString content = QStringLiteral("_Content");
    const QStringList compilers{content, QStringLiteral("Compilers")};
    const QStringList gcc = compilers + QStringList{QStringLiteral("Item1")};
    // Leads to the value "a": compiler gcc, its parameter -c, its first value. This node is
    // switched off, so its bag already has an Active key.
    const QStringList value = gcc + QStringList{QStringLiteral("Childs"), QStringLiteral("Item1"),
                                                QStringLiteral("Childs"), QStringLiteral("Item1")};
    // Writing an empty PropertyValue takes the key out of the bag.
    auto remove = [](const char *key) {
        return [key](PropertyBag &b) { b.WriteProperty(key, PropertyValue()); };
    };
    // The value is copied into the returned function, which outlives this call. The key is kept as
    // a pointer, so pass string literals.
    auto set = [](const char *key, PropertyValue v) {
        return [key, v](PropertyBag &b) { b.WriteProperty(key, v); };
    };
    const QByteArray emptyList = collectionBag({}).Contents();

    QTest::newRow("empty file") << QByteArray() << "the file is empty";
    QTest::newRow("text file") << QByteArray("[Project]\nName=x\n")
                               << "it is not a Kestrune project file";
    QTest::newRow("magic flipped") << QByteArray(good).replace(0, 1, "k")
                                   << "it is not a Kestrune project file";
    // Rows that replace bytes rely on fixed offsets. The magic fills bytes 0 to 3 and the encoding
    // version is byte 4. The header ends after 9 bytes; a key length of 2 bytes and the 22
    // characters of the first key then put its type byte at 9 + 2 + 22 = 33.
    QTest::newRow("encoding version") << QByteArray(good).replace(4, 1, "\x02")
                                      << "the file is damaged (the bag encoding version 2";
    // Offset 33: type byte of the first entry ("_FileFormatDescription").
    QTest::newRow("type byte flipped") << QByteArray(good).replace(33, 1, "\x09")
                                       << "\"_FileFormatDescription\" has the unknown type 9";
    QTest::newRow("trailing byte") << good + "\n" << "1 byte(s) follow the last entry";
    // edit changes the bag at the given path and returns the bytes of the whole file. The bags
    // around it still decode, so the error comes from the changed level.
    QTest::newRow("identification int")
        << edit(good, {}, set("_FileFormatIdentification", 3))
        << "the key \"_FileFormatIdentification\" has the type integer instead of string";
    QTest::newRow("no _Content") << edit(good, {}, remove("_Content"))
                                 << "(the key \"_Content\" is missing)";
    QTest::newRow("_Content text") << edit(good, {}, set("_Content", "x"))
                                   << "the key \"_Content\" has the type string instead of byte array";
    // The text in front of the reason is the path to the damaged bag, one name per level; the rows
    // below check that it grows with the depth.
    QTest::newRow("_Content junk") << edit(good, {}, set("_Content", QByteArray("junk")))
                                   << "(_Content: the data is not a property bag)";
    QTest::newRow("no Compilers") << edit(good, {content}, remove("Compilers"))
                                  << "(_Content: the key \"Compilers\" is missing)";
    QTest::newRow("no Variables") << edit(good, {content}, remove("Variables"))
                                  << "(_Content: the key \"Variables\" is missing)";
    QTest::newRow("no Count") << edit(good, compilers, remove("Count"))
                              << "(_Content: Compilers: the key \"Count\" is missing)";
    QTest::newRow("Count text") << edit(good, compilers, set("Count", "2"))
                                << "the key \"Count\" has the type string instead of integer";
    QTest::newRow("Count negative") << edit(good, compilers, set("Count", -1))
                                    << "the count -1 is negative";
    // Count must match the number of items exactly. Both directions are tried, because a reader
    // that just ran up to Count would notice 3 but silently lose an item with 1.
    QTest::newRow("Count too high") << edit(good, compilers, set("Count", 3))
                                    << "\"Count\" is 3 but the bag holds 2 items";
    QTest::newRow("Count too low") << edit(good, compilers, set("Count", 1))
                                   << "\"Count\" is 1 but the bag holds 2 items";
    QTest::newRow("item renamed")
        << edit(good, compilers,
                [](PropertyBag &b) {
                    // Item3 is written first, while Item2 still holds the data. Count stays 2 and
                    // two items remain, so the gap in the numbering is what must be noticed.
                    b.WriteProperty("Item3", b.ReadProperty("Item2"));
                    b.WriteProperty("Item2", PropertyValue());
                })
        << "(_Content: Compilers: the key \"Item2\" is missing)";
    QTest::newRow("item text") << edit(good, compilers, set("Item2", "cl"))
                               << "the key \"Item2\" has the type string instead of byte array";
    QTest::newRow("no Value") << edit(good, gcc, remove("Value"))
                              << "(_Content: Compilers: Item1: the key \"Value\" is missing)";
    QTest::newRow("Value int") << edit(good, gcc, set("Value", 5))
                               << "the key \"Value\" has the type integer instead of string";
    QTest::newRow("Active int") << edit(good, value, set("Active", 0))
                                << "the key \"Active\" has the type integer instead of Boolean";
    QTest::newRow("no Childs") << edit(good, gcc, remove("Childs"))
                               << "Item1: the key \"Childs\" is missing";
    QTest::newRow("Childs cut")
        << edit(good, gcc, [](PropertyBag &b) {
               // The lost byte belongs to Item2, the last entry, which is the parameter -o. Its
               // bag has 9 bytes of header, 14 for Value, 13 for the start of Childs and 55 for
               // the child collection: 9 + 14 + 13 + 55 = 91, of which 90 are left.
               b.WriteProperty("Childs", b.ReadProperty("Childs").toByteArray().chopped(1));
           })
        << "Item1: Childs: \"Item2\" claims 91 bytes but only 90 follow";
    // Values are the lowest level, so even an empty collection is refused there.
    QTest::newRow("Childs in a value") << edit(good, value, set("Childs", emptyList))
                                       << "Childs: Item1: Childs: Item1: the value holds keys other";
    // Keys the reader does not know are an error and not skipped, so a new key in the node layout
    // needs a reader that accepts it.
    QTest::newRow("unknown node key") << edit(good, gcc, set("Colour", "red"))
                                      << "Item1: the node holds keys other than";
    // The compilers are intact here; the error must name the variables and the item.
    QTest::newRow("variable damaged")
        << edit(good, {content, QStringLiteral("Variables"), QStringLiteral("Item2")},
                remove("Childs"))
        << "(_Content: Variables: Item2: the key \"Childs\" is missing)";
    // clang-format on
}

void TestProjectFile::damagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // A row with null bytes would be refused as an empty file. This check makes such a row fail
    // with a clear cause, except where emptiness is the point.
    QVERIFY(!bytes.isNull() || reason == QLatin1StringView("the file is empty"));
    const ProjectFile::ReadResult result = readInto(bytes);
    QVERIFY(!result.ok);
    QCOMPARE(result.version, 0);
    // The reason is just a part of the message, so rows can check the path, the cause or both.
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
}

void TestProjectFile::everyTruncationIsRefused()
{
    const QByteArray bytes = sampleFile();
    // Runs from the empty file up to one byte short of the full length; the complete file is left
    // out because it is valid.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        const ProjectFile::ReadResult result = readInto(bytes.left(n));
        QVERIFY2(!result.ok, qPrintable(QStringLiteral("length %1").arg(n)));
        QVERIFY(!result.error.isEmpty());
    }
}

// Tries damage at each position of the sample instead of at chosen ones, with three changes per
// byte.
void TestProjectFile::flippedBytesNeverBreakTheModel()
{
    // A flip inside a text gives another valid project; every other flip
    // must be refused. Either way the roots stay a well-formed tree.
    const QByteArray bytes = sampleFile();
    int refused = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Flips the lowest bit, the highest bit and all bits: "K", 0x4B, becomes 0x4A, 0xCB and
        // 0xB4.
        for (char mask : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray flipped = bytes;
            flipped[i] = char(flipped[i] ^ mask);
            QString c, v;
            const ProjectFile::ReadResult result = readInto(flipped, &c, &v);
            // Exactly one of the two must hold: the read succeeded, or there is an error text.
            // Success with a message fails here, and so does a refusal without one.
            QVERIFY(result.ok != !result.error.isEmpty());
            if (!result.ok) {
                ++refused;
                continue;
            }
            QVERIFY2(!c.contains(QLatin1StringView("BROKEN")), qPrintable(c));
            QVERIFY2(!v.contains(QLatin1StringView("BROKEN")), qPrintable(v));
        }
    }
    // Guards the loop itself: if no flip at all were refused, the checks above would have shown
    // nothing about damage.
    QVERIFY(refused > 0);
}

void TestProjectFile::fourGiBClaimIsRefused()
{
    // 38 bytes that announce a 4 GiB "_Content".
    QByteArray bytes("KBAG\x01\x01\x00\x00\x00", 9);
    // The parts add up to 9 for the header, 2 for the key length, 8 for the key, 5 for type and
    // length, and 14 of data: 38 bytes. The claimed length 0xFFFFFFFF is 4294967295; read as a
    // signed 32-bit number it would be -1 and could slip past a check for "too large".
    bytes += QByteArray("\x08\x00", 2) + "_Content" + QByteArray("\x04\xff\xff\xff\xff", 5);
    bytes += QByteArray(14, 'x');
    // The claim must be compared with the bytes that follow before any room is set aside for it.
    const ProjectFile::ReadResult result = readInto(bytes);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("the file is damaged (\"_Content\" claims 4294967295 "
                                          "bytes but only 14 follow)"));
}

void TestProjectFile::loadReplacesTheItemsOfTheSameRoots()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("demo.kst"));
    {
        // The inner block ends before the load, so the file is closed and its data written out by
        // then.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileBag(QStringLiteral("KESTRF#0002"), contentBag(twoCompilers(), {})));
    }
    // Starts with other content than the file, so leftovers of the old project would show in the
    // dumps.
    WatchedProject project;
    DataNodes *compilers = project.compilers.get();
    const ProjectFile::ReadResult result =
        ProjectFile::load(path, *project.compilers, *project.variables);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.version, 2);
    // Whoever holds a pointer to the root, such as a subscriber, can go on using it after the
    // load.
    QCOMPARE(project.compilers.get(), compilers);
    QCOMPARE(dump(*project.compilers), TwoCompilersDump);
    QCOMPARE(dump(*project.variables), DefaultVariablesDump);
    // The old items leave as Clear takes them; the new ones arrive silently.
    QCOMPARE(project.events, (QStringList{QStringLiteral("Remove:1"), QStringLiteral("Remove:-x"),
                                          QStringLiteral("Remove:old"), QStringLiteral("Remove:v"),
                                          QStringLiteral("Remove:OLD")}));
    // The roots are fully working afterwards: events still reach the window.
    project.events.clear();
    // The second compiler is "cl", which came from the file. An event for a parameter added below
    // it shows that the new nodes are linked to the subscribed root.
    project.compilers->Item(2)->Childs()->Add(QStringLiteral("-O2"));
    QCOMPARE(project.events, QStringList{QStringLiteral("Add:-O2")});
}

void TestProjectFile::failedLoadKeepsTheProject()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray good = sampleFile();
    // The files fail at successive stages: nothing to read, wrong magic, cut data, unknown
    // identification, damaged variables. In the last one the compilers are valid, so a load that
    // replaced them before checking the variables would be caught.
    const QList<QPair<QByteArray, QString>> files = {
        {QByteArray(), QStringLiteral("the file is empty")},
        {QByteArray("plain text"), QStringLiteral("it is not a Kestrune project file")},
        {good.left(good.size() - 1), QStringLiteral("the file is damaged")},
        {fileBag(QStringLiteral("KESTRF#0009"), QByteArray()), QStringLiteral("is unknown")},
        {ProjectTree::edit(good, {QStringLiteral("_Content"), QStringLiteral("Variables")},
                           [](PropertyBag &b) { b.WriteProperty("Item2", PropertyValue()); }),
         QStringLiteral("the file is damaged")},
    };
    WatchedProject project;
    const QString before = project.state();
    int n = 0;
    for (const auto &[bytes, reason] : files) {
        // Each file has its own name, bad1.kst to bad5.kst, and the error must name the one just
        // tried.
        const QString path = dir.filePath(QStringLiteral("bad%1.kst").arg(++n));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out the buffered bytes; load opens the file by its path and would
        // otherwise find it without them.
        f.close();
        const ProjectFile::ReadResult result =
            ProjectFile::load(path, *project.compilers, *project.variables);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(QStringLiteral("Cannot open %1: ").arg(path)),
                 qPrintable(result.error));
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    }
    const QString missing = dir.filePath(QStringLiteral("missing.kst"));
    // Here the open itself fails, so the reason is the system's own text and the content is never
    // looked at.
    const ProjectFile::ReadResult result =
        ProjectFile::load(missing, *project.compilers, *project.variables);
    QCOMPARE(result.error,
             QStringLiteral("Cannot open %1: No such file or directory").arg(missing));
    QCOMPARE(ProjectFile::load(dir.path(), *project.compilers, *project.variables).error,
             QStringLiteral("Cannot open %1: Is a directory").arg(dir.path()));
    // Checked after all seven refused loads on the same roots. The empty record matters as well: a
    // load that cleared the roots and restored them would give the same state but leave Remove
    // events.
    QCOMPARE(project.state(), before);
    QVERIFY(project.events.isEmpty());
}

// Runs the slots under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "test_projectfile.moc"
