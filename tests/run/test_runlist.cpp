/*
 * Checks how a compiler tree becomes a run list, and how cd entries decide the folder a step runs
 * in. makeCompilers turns a short text into the node tree, RunList walks it with a substitution
 * function passed in, and itemsOf reduces the result to plain string lists for comparison. Other
 * tests build one entry by hand for RunStep, and DirectoryChange then moves the test process
 * itself. The current folder is shared by the slots, so a test that moves it has to move it back.
 */
#include "core/model/datanodes.h"
#include "core/run/directorychange.h"
#include "core/run/runlist.h"
#include "core/run/runstep.h"
#include "core/run/substitution.h"
#include "variablesbuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A Compilers root from a short text: compilers separated by '|', each
// "program:param=v1,v2;param2". A leading '!' on a compiler, parameter or
// value makes it inactive.
std::unique_ptr<DataNodes> makeCompilers(const QString &shape)
{
    auto root = std::make_unique<DataNodes>();
    root->SetDataNodesType(dnsCompilers);
    auto addNode = [](DataNodes *collection, QString text) {
        const bool inactive = text.startsWith(u'!');
        // The mark is cut off before the node is added, so an inactive node keeps its plain text
        // and can be ticked later.
        DataNode *node = collection->Add(inactive ? text.mid(1) : text);
        node->SetActive(!inactive);
        return node;
    };
    for (const QString &compilerSpec : shape.split(u'|', Qt::SkipEmptyParts)) {
        // Only the first ':' separates, so parameters may hold further colons. ":-o" is not an
        // empty part and gives a compiler with empty text and the parameter "-o".
        DataNode *compiler = addNode(root.get(), compilerSpec.section(u':', 0, 0));
        const QString parameters = compilerSpec.section(u':', 1);
        for (const QString &parameterSpec : parameters.split(u';', Qt::SkipEmptyParts)) {
            DataNode *parameter = addNode(compiler->Childs(), parameterSpec.section(u'=', 0, 0));
            const QString values = parameterSpec.section(u'=', 1);
            // Ticking a value unticks its siblings, so after "-o=out,-x" only "-x" is active. Rows
            // that need several items at once use several parameters instead.
            for (const QString &value : values.split(u',', Qt::SkipEmptyParts))
                addNode(parameter->Childs(), value);
        }
    }
    return root;
}

// Marks every substituted text, so that a row shows what was substituted.
QString mark(const QString &text)
{
    return u'<' + text + u'>';
}

QList<QStringList> itemsOf(const QList<ArgumentList> &runList)
{
    QList<QStringList> out;
    for (const ArgumentList &line : runList)
        out << line.Items();
    return out;
}

ArgumentList entry(const QStringList &items)
{
    // Starts from newCommandLine so that the entry has the separator and quotes checked in
    // commandLineSettings.
    ArgumentList line = RunList::newCommandLine();
    for (const QString &item : items)
        line.AddItem(item, -1);
    return line;
}

} // namespace

class TestRunList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void build_data();
    void build();
    void commandLineSettings();
    void buildsWithVariables();
    void buildOnlyRunsInTheFolderOfAFullRun_data();
    void buildOnlyRunsInTheFolderOfAFullRun();
    void folderOf_data();
    void folderOf();
    void directoryChangeEntries_data();
    void directoryChangeEntries();
    void directoryOf_data();
    void directoryOf();
    void changeDirectory();
    void changeDirectoryFailures_data();
    void changeDirectoryFailures();
    void statusText();

private:
    // Read when the test object is constructed, before any slot runs, so it holds the folder from
    // before the first change.
    QString m_startFolder = QDir::currentPath();
};

void TestRunList::build_data()
{
    QTest::addColumn<QString>("compilers");
    QTest::addColumn<QList<QStringList>>("runList");

    QTest::newRow("no compiler") << "" << QList<QStringList>{};
    QTest::newRow("no active compiler") << "!cc|!ld" << QList<QStringList>{};
    QTest::newRow("program only") << "cc" << QList<QStringList>{{"<cc>"}};
    // An empty program text keeps its place as the first item, while an empty parameter text gives
    // no item at all, as the "=-x" row below shows.
    QTest::newRow("empty program still an item") << ":-o" << QList<QStringList>{{"<>", "<-o>"}};
    QTest::newRow("inactive compiler skipped")
        << "!a|b|!c|d" << QList<QStringList>{{"<b>"}, {"<d>"}};
    // "out" is missing from the expected items because "-x", added after it, took over the tick.
    QTest::newRow("parameters and values in order")
        << "cc:-O2;-o=out,-x;-c" << QList<QStringList>{{"<cc>", "<-O2>", "<-o>", "<-x>", "<-c>"}};
    // "-a" is inactive, so its value 1 is left out too, although that value is itself ticked.
    QTest::newRow("inactive parameter skips its values")
        << "cc:!-a=1;-b=3" << QList<QStringList>{{"<cc>", "<-b>", "<3>"}};
    QTest::newRow("empty parameter text, active value")
        << "cc:=-x" << QList<QStringList>{{"<cc>", "<-x>"}};
    QTest::newRow("inactive value skipped, even the only one")
        << "cc:-o=!a.out;-I=!x,y" << QList<QStringList>{{"<cc>", "<-o>", "<-I>", "<y>"}};
    QTest::newRow("two compilers")
        << "cc:-c=a.c|ld:-o=prog"
        << QList<QStringList>{{"<cc>", "<-c>", "<a.c>"}, {"<ld>", "<-o>", "<prog>"}};
}

void TestRunList::build()
{
    QFETCH(QString, compilers);
    QFETCH(QList<QStringList>, runList);
    const auto root = makeCompilers(compilers);
    // With mark as the substitution, an item that bypassed it would show up without its angle
    // brackets.
    QCOMPARE(itemsOf(RunList::build(root.get(), mark)), runList);
}

void TestRunList::commandLineSettings()
{
    const ArgumentList line = RunList::newCommandLine();
    QCOMPARE(line.Separator(), QStringLiteral(" "));
    QCOMPARE(line.QuoteStart(), QStringLiteral("\""));
    QCOMPARE(line.QuoteEnd(), QStringLiteral("\""));
    // A missing root counts as an empty list of compilers.
    QVERIFY(RunList::build(nullptr, mark).isEmpty());
}

// A text that substitutes to nothing still gives an (empty) item; the lists
// keep what the variables held when they were built.
void TestRunList::buildsWithVariables()
{
    const auto variables = makeVariables(QStringLiteral("FILE1=/work/demo"));
    const auto compilers = makeCompilers(QStringLiteral("/tools/build:=${FILE1},${NOSUCH}"));
    // Looks the variables up at each call, so a list that put off substitution would see later
    // edits.
    auto substitute = [&](const QString &text) {
        return modMain::SubstituteVariables(text, variables.get());
    };
    // Item positions count from 1. With the second value ticked, ${FILE1} drops out and ${NOSUCH}
    // gives the empty item; the parameter's own empty text adds none.
    compilers->Item(1)->Childs()->Item(1)->Childs()->Item(2)->SetActive(true);
    QList<ArgumentList> runList = RunList::build(compilers.get(), substitute);
    QCOMPARE(itemsOf(runList), (QList<QStringList>{{"/tools/build", ""}}));

    compilers->Item(1)->Childs()->Item(1)->Childs()->Item(1)->SetActive(true);
    runList = RunList::build(compilers.get(), substitute);
    // The variable has to change after build and before JoinedText, otherwise the comparison could
    // not tell a stored text from one looked up late.
    variables->Item(1)->Childs()->Item(1)->SetValue(QStringLiteral("/changed"));
    QCOMPARE(runList.first().JoinedText(), QStringLiteral("/tools/build /work/demo"));
}

// Positions count from 1 and include unticked compilers. Choosing 4 in the project below takes ld
// with the ticked cd entries at 1 and 3, but neither cc nor the cd at 5.
void TestRunList::buildOnlyRunsInTheFolderOfAFullRun_data()
{
    QTest::addColumn<QString>("compilers");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<QStringList>>("runList");
    const QString project = QStringLiteral("cd:/a|cc|cd:/b|ld|cd:/c");
    QTest::newRow("the cd entries before it")
        << project << QList<int>{4} << QList<QStringList>{{"cd", "/a"}, {"cd", "/b"}, {"ld"}};
    QTest::newRow("none after it")
        << project << QList<int>{2} << QList<QStringList>{{"cd", "/a"}, {"cc"}};
    // The positions are given backwards on purpose: the result follows the project's order, and
    // cd:/a, needed by both cc and ld, appears once.
    QTest::newRow("each once, in order")
        << project << QList<int>{4, 2}
        << QList<QStringList>{{"cd", "/a"}, {"cc"}, {"cd", "/b"}, {"ld"}};
    QTest::newRow("a chosen cd is a step")
        << project << QList<int>{3} << QList<QStringList>{{"cd", "/a"}, {"cd", "/b"}};
    QTest::newRow("unticked cd left out")
        << "!cd:/a|cc" << QList<int>{2} << QList<QStringList>{{"cc"}};
    QTest::newRow("a cd with an unticked folder item")
        << "CD:!/a;/b|cc" << QList<int>{2} << QList<QStringList>{{"CD", "/b"}, {"cc"}};
    QTest::newRow("cd.exe is a program, not a folder")
        << "cd.exe:/a|cc" << QList<int>{2} << QList<QStringList>{{"cc"}};
    // Choosing a compiler overrides its missing tick; a cd that was not chosen still needs its
    // own.
    QTest::newRow("unticked chosen compiler, ticked cd")
        << "cd:/a|!cc" << QList<int>{2} << QList<QStringList>{{"cd", "/a"}, {"cc"}};
    QTest::newRow("beyond the list") << project << QList<int>{9} << QList<QStringList>{};
}

void TestRunList::buildOnlyRunsInTheFolderOfAFullRun()
{
    QFETCH(QString, compilers);
    QFETCH(QList<int>, positions);
    QFETCH(QList<QStringList>, runList);
    const auto root = makeCompilers(compilers);
    const auto same = [](const QString &text) { return text; };
    QCOMPARE(itemsOf(RunList::buildOnly(root.get(), positions, same)), runList);
}

// Changes before the position add up from /start: "cd:/a" gives /a, then "cd:b c" gives "/a/b c".
// The tests create none of these folders, so the answer has to come from the texts alone.
void TestRunList::folderOf_data()
{
    QTest::addColumn<QString>("compilers");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("folder");
    QTest::newRow("no cd before it") << "cc|cd:/a" << 1 << "/start";
    QTest::newRow("absolute, then relative") << "cd:/a|cd:b c|cc" << 3 << "/a/b c";
    QTest::newRow("folder items joined") << "cd:b;c|cc" << 2 << "/start/b c";
    QTest::newRow("unticked cd left out") << "!cd:/a|cc" << 2 << "/start";
    QTest::newRow("upwards") << "cd:/a/b|CD:..|cc" << 3 << "/a";
    QTest::newRow("the cd itself runs before its change") << "cd:/a|cd:/b" << 2 << "/a";
    // A cd without a folder leaves the result as it was, in line with the failure that
    // DirectoryChange reports for an empty folder.
    QTest::newRow("cd to nothing stays") << "cd|cc" << 2 << "/start";
}

void TestRunList::folderOf()
{
    QFETCH(QString, compilers);
    QFETCH(int, position);
    QFETCH(QString, folder);
    const auto root = makeCompilers(compilers);
    const auto same = [](const QString &text) { return text; };
    QCOMPARE(RunList::folderOf(root.get(), position, same, QStringLiteral("/start")), folder);
}

// The first item must be exactly "cd" in upper or lower case: blanks are not trimmed and a path or
// extension makes it a program.
void TestRunList::directoryChangeEntries_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("isChange");

    QTest::newRow("cd") << "cd" << true;
    QTest::newRow("CD") << "CD" << true;
    QTest::newRow("Cd") << "Cd" << true;
    QTest::newRow("cd.exe") << "cd.exe" << false;
    QTest::newRow("blank before") << " cd" << false;
    QTest::newRow("blank after") << "cd " << false;
    QTest::newRow("/usr/bin/cd") << "/usr/bin/cd" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRunList::directoryChangeEntries()
{
    QFETCH(QString, first);
    QFETCH(bool, isChange);
    QCOMPARE(RunStep::isDirectoryChange(entry({first, "/tmp"})), isChange);
}

void TestRunList::directoryOf_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("folder");

    QTest::newRow("no folder") << QStringList{"cd"} << "";
    QTest::newRow("plain") << QStringList{"cd", "/tmp"} << "/tmp";
    QTest::newRow("one item with blanks") << QStringList{"CD", "/tmp/my dir"} << "/tmp/my dir";
    QTest::newRow("items joined by single blanks")
        << QStringList{"cd", "/tmp/my", "dir"} << "/tmp/my dir";
    QTest::newRow("quotes kept as they are") << QStringList{"cd", "a\"b$c"} << "a\"b$c";
}

void TestRunList::directoryOf()
{
    QFETCH(QStringList, items);
    QFETCH(QString, folder);
    QCOMPARE(RunStep::directoryOf(entry(items)), folder);
    // The issued text begins with a lower-case "cd" even for a "CD" entry, and without a folder it
    // is "cd" and one blank.
    QCOMPARE(RunStep::directoryIssue(entry(items)), "cd " + folder);
}

void TestRunList::changeDirectory()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString folder = temporary.path() + QStringLiteral("/with blanks and ü");
    QVERIFY(QDir().mkpath(folder));
    const QString target = RunStep::directoryOf(entry({"cd", folder}));
    QCOMPARE(DirectoryChange::change(target), QStringLiteral("success"));
    // The system reports the current folder with links resolved, so the expected path is resolved
    // too, in case the temporary folder lies behind a link.
    QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
    // Leaves the temporary folder before it is removed, and restores what changeDirectoryFailures
    // compares with.
    QVERIFY(QDir::setCurrent(m_startFolder));
}

void TestRunList::changeDirectoryFailures_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("status");

    QTest::newRow("missing") << "/nonexistent/kestrune"
                             << "error: No such file or directory";
    QTest::newRow("empty") << ""
                           << "error: No such file or directory";
    QTest::newRow("a file") << "/proc/self/status"
                            << "error: Not a directory";
    // A C string ends at the NUL, so a path passed on unchecked would be cut to /tmp and the
    // change would succeed there.
    QTest::newRow("NUL inside") << QStringLiteral("/tmp") + QChar(u'\0') + QStringLiteral("x")
                                << "error: Invalid argument";
}

void TestRunList::changeDirectoryFailures()
{
    QFETCH(QString, folder);
    QFETCH(QString, status);
    QCOMPARE(DirectoryChange::change(folder), status);
    // A failed change must leave the process where it was.
    QCOMPARE(QDir::currentPath(), m_startFolder);
}

void TestRunList::statusText()
{
    QCOMPARE(DirectoryChange::status(0, QString()), QStringLiteral("success"));
    QCOMPARE(DirectoryChange::status(2, QStringLiteral("No such file or directory")),
             QStringLiteral("error: No such file or directory"));
    // Without a message the number itself stands in, so a failure never shows a bare "error: ".
    QCOMPARE(DirectoryChange::status(77, QString()), QStringLiteral("error: 77"));
}

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestRunList)
#include "test_runlist.moc"
