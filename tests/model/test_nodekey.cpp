/*
 * Checks the text form of node keys and the titles shown for files and the application. Neither
 * needs a window, so the program runs without a GUI application. Keys are tested both ways, from
 * three indexes to text and back to each index, and then with damaged text, where an index that
 * cannot be read has to come out as 0.
 */
#include "core/model/nodekey.h"
#include "core/model/titles.h"
#include "kestrune_version.h"

#include <QTest>

class TestNodeKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildAndParse_data();
    void buildAndParse();
    void malformedKeysGiveZero_data();
    void malformedKeysGiveZero();
    void titles_data();
    void titles();
    void applicationTitle();
};

void TestNodeKey::buildAndParse_data()
{
    // clang-format off
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("key");
    QTest::newRow("compiler")        << 3  << 0 << 0 << "c3p0v0";
    QTest::newRow("parameter")       << 3  << 2 << 0 << "c3p2v0";
    QTest::newRow("parameter value") << 3  << 2 << 1 << "c3p2v1";
    QTest::newRow("two digits")      << 12 << 3 << 0 << "c12p3v0";
    QTest::newRow("large")           << 100000 << 99 << 1234 << "c100000p99v1234";
    QTest::newRow("all zero")        << 0  << 0 << 0 << "c0p0v0";
    // clang-format on
}

void TestNodeKey::buildAndParse()
{
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(int, k);
    QFETCH(QString, key);
    // Each row is checked in both directions: 3, 2, 1 must give c3p2v1, and that text must give
    // back 3, 2 and 1.
    QCOMPARE(NodeKey::BuildNodeKey(i, j, k), key);
    QCOMPARE(NodeKey::KeyIndexC(key), i);
    QCOMPARE(NodeKey::KeyIndexP(key), j);
    QCOMPARE(NodeKey::KeyIndexV(key), k);
}

void TestNodeKey::malformedKeysGiveZero_data()
{
    // clang-format off
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("k");
    QTest::newRow("empty")   << ""       << 0 << 0 << 0;
    // An index counts when the letter after its digits is there too: c3 yields 0 although a 3
    // stands in it, while c3p2 yields 3 for the first index and 0 for the second.
    QTest::newRow("no p")    << "c3"     << 0 << 0 << 0;
    QTest::newRow("no v")    << "c3p2"   << 3 << 0 << 0;
    QTest::newRow("letters") << "cxpyvz" << 0 << 0 << 0;
    // clang-format on
}

void TestNodeKey::malformedKeysGiveZero()
{
    QFETCH(QString, key);
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(int, k);
    QCOMPARE(NodeKey::KeyIndexC(key), i);
    QCOMPARE(NodeKey::KeyIndexP(key), j);
    QCOMPARE(NodeKey::KeyIndexV(key), k);
}

void TestNodeKey::titles_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty")         << "" << "New File";
    QTest::newRow("absolute")      << "/home/user/projects/demo.kst" << "demo.kst";
    QTest::newRow("bare name")     << "demo.kst" << "demo.kst";
    // Nothing follows the last slash, so the title is empty and not New File, which belongs to an
    // empty path.
    QTest::newRow("trailing slash") << "/home/user/" << "";
    QTest::newRow("backslash kept") << "C:\\projects\\demo.kst" << "C:\\projects\\demo.kst";
    QTest::newRow("blank in name") << "/tmp/my project.kst" << "my project.kst";
    // clang-format on
}

void TestNodeKey::titles()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(Titles::FileTitleOf(path), title);
}

void TestNodeKey::applicationTitle()
{
    QCOMPARE(Titles::ApplicationTitle(), QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QCOMPARE(Titles::ApplicationTitleFor(2, 10, 3), QStringLiteral("Kestrune 2.10.3"));
    QCOMPARE(Titles::PlainTitle(), QStringLiteral("Kestrune"));
}

QTEST_GUILESS_MAIN(TestNodeKey)
#include "test_nodekey.moc"
