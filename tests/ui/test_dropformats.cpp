#include "app/content/dropformats.h"
#include "dropdata.h"

#include <QMimeData>
#include <QTest>

// Which dropped data counts as text and which as a file list. File managers
// put a text rendering of the list beside it; that must not turn a file drop
// into a text drop.
class TestDropFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classify_data();
    void classify();
};

namespace {
// What the drop inserts, as the value box's handler decides it.
QString inserted(const QMimeData &data)
{
    if (DropFormats::offersText(&data))
        return DropFormats::text(&data);
    if (DropFormats::offersFileList(&data))
        return DropFormats::firstFilePath(&data);
    return QStringLiteral("<refused>");
}
} // namespace

void TestDropFormats::classify_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");   // null: no text flavour
    QTest::addColumn<QString>("inserted");

    const QStringList two{QStringLiteral("file:///tmp/my%20dir/a.c"),
                          QStringLiteral("file:///tmp/b.c")};
    QTest::newRow("plain text") << QStringList() << "-O2 -Wall" << "-O2 -Wall";
    QTest::newRow("empty text") << QStringList() << "" << "";
    QTest::newRow("two files, no text") << two << QString() << "/tmp/my dir/a.c";
    QTest::newRow("two files, text of encoded urls")
        << two << "file:///tmp/my%20dir/a.c\r\nfile:///tmp/b.c\r\n" << "/tmp/my dir/a.c";
    QTest::newRow("two files, text of decoded urls")
        << two << "file:///tmp/my dir/a.c\nfile:///tmp/b.c" << "/tmp/my dir/a.c";
    QTest::newRow("two files, text of paths")
        << two << "/tmp/my dir/a.c\n/tmp/b.c\n" << "/tmp/my dir/a.c";
    QTest::newRow("one file, text of its name")
        << QStringList{QStringLiteral("file:///home/u/main.c")} << "main.c" << "/home/u/main.c";
    QTest::newRow("files with text of their own")
        << two << "#include <stdio.h>" << "#include <stdio.h>";
    QTest::newRow("web link with text")
        << QStringList{QStringLiteral("https://example.org/x")} << "https://example.org/x"
        << "https://example.org/x";
    // Qt renders any URL list as text; only a list of local files is a file drop.
    QTest::newRow("web link only")
        << QStringList{QStringLiteral("https://example.org/x")} << QString()
        << "https://example.org/x";
    QTest::newRow("a file and a web link")
        << QStringList{QStringLiteral("file:///tmp/a.c"), QStringLiteral("https://example.org/")}
        << QString() << "file:///tmp/a.c\nhttps://example.org/\n";
    QTest::newRow("nothing known") << QStringList() << QString() << "<refused>";
    // clang-format on
}

void TestDropFormats::classify()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(QString, inserted);
    QMimeData data;
    data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    addDropOffers(data, urls, text);
    QCOMPARE(::inserted(data), inserted);
    QCOMPARE(DropFormats::offersText(&data) || DropFormats::offersFileList(&data),
             inserted != QStringLiteral("<refused>"));
    QVERIFY(!DropFormats::offersText(nullptr));
    QVERIFY(!DropFormats::offersFileList(nullptr));
}

QTEST_MAIN(TestDropFormats)
#include "test_dropformats.moc"
