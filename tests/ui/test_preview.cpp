#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/content/valuebox.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "mainwindowtestcase.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The preview line under the editor: the selected compiler's command line
// as Run builds it, the references that find nothing and the cycles, kept
// up to date as the user selects, ticks and edits.
class TestPreview : public MainWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void emptyWithoutProject();
    void showsSelectedCompilersLine_data();
    void showsSelectedCompilersLine();
    void followsTicksEditsAndSelection();
    void namesUnknownReferencesAndCycles();
    void variablesTabKeepsCompiler();
    void escapedReferenceShowsAsWritten();

private:
    QLabel *preview() const { return form()->lblPreview; }
};

namespace {
const QString Compilers = QStringLiteral("gcc:-o=${OUT};-c=${SRC}|cd:${DIR}|ld:-L=lib,${LIBDIR}");
const QString Variables = QStringLiteral("SRC=my file.c|OUT=a.out|DIR=/tmp/b d|LIBDIR=/opt");
} // namespace

void TestPreview::emptyWithoutProject()
{
    QVERIFY(preview());
    QVERIFY(preview()->isVisible());
    QCOMPARE(preview()->text(), QString());
}

void TestPreview::showsSelectedCompilersLine_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    const QString here = QStringLiteral("   in ") + QDir::currentPath();
    // Quoted as the run's banner shows the line; the values of a parameter
    // other than the active one are left out.
    QTest::newRow("compiler") << "c1p0v0"
                              << "gcc -o a.out -c \"my file.c\"" + here;
    QTest::newRow("its parameter value") << "c1p2v1"
                                         << "gcc -o a.out -c \"my file.c\"" + here;
    QTest::newRow("directory change") << "c2p1v0"
                                      << "cd /tmp/b d" + here;
    // After the "cd" entry, the folder it goes to.
    QTest::newRow("active value only") << "c3p0v0"
                                       << "ld -L /opt   in /tmp/b d";
}

void TestPreview::showsSelectedCompilersLine()
{
    QFETCH(QString, key);
    QFETCH(QString, line);
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(key);
    QTRY_COMPARE(preview()->text(), line);
}

void TestPreview::followsTicksEditsAndSelection()
{
    const QString here = QStringLiteral("   in ") + QDir::currentPath();
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    QTRY_COMPARE(preview()->text(), QStringLiteral("gcc -o a.out -c \"my file.c\"") + here);
    // A tick on a parameter takes it out of the line.
    m_fixture->clickCheckBox(QStringLiteral("c1p2v0"));
    QTRY_COMPARE(preview()->text(), QStringLiteral("gcc -o a.out") + here);
    // An edit shows once it is confirmed.
    m_fixture->clickNode(QStringLiteral("c1p1v1"));
    m_fixture->typeInValue(QStringLiteral("-${SRC}"));
    QCOMPARE(preview()->text(), QStringLiteral("gcc -o a.out") + here);
    QTest::keyClick(form()->txtValue, Qt::Key_Return);
    QTRY_COMPARE(preview()->text(), QStringLiteral("gcc -o \"a.out-my file.c\"") + here);
    // Selecting another compiler shows its line; an inactive one says so.
    m_fixture->clickCheckBox(QStringLiteral("c3p0v0"));
    m_fixture->clickNode(QStringLiteral("c3p1v0"));
    QTRY_COMPARE(preview()->text(),
                 QStringLiteral("(inactive: Run leaves it out)   ld -L /opt   in /tmp/b d"));
    // Unticking the "cd" entry gives the step the folder before it.
    m_fixture->clickCheckBox(QStringLiteral("c2p0v0"));
    QTRY_COMPARE(preview()->text(),
                 QStringLiteral("(inactive: Run leaves it out)   ld -L /opt") + here);
}

void TestPreview::namesUnknownReferencesAndCycles()
{
    m_fixture->newProject(QStringLiteral("gcc:-o=${OUT};${NOPE}=x${MISSING}"),
                          QStringLiteral("OUT=${DIR}/x|DIR=${OUT}"));
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    QTRY_VERIFY(!preview()->text().isEmpty());
    // The notes first, so that a long line cannot push them out of sight;
    // the line itself is what Run would start, the cycle closed by nothing.
    QCOMPARE(preview()->text(),
             QStringLiteral("no active variable: ${NOPE}, ${MISSING}   "
                            "cycle: ${OUT} \u2192 ${DIR} \u2192 ${OUT}   gcc -o /x \"\" x   in ") +
                 QDir::currentPath());
}

void TestPreview::variablesTabKeepsCompiler()
{
    m_fixture->newProject(Compilers, Variables);
    m_fixture->clickNode(QStringLiteral("c3p1v0"));
    QTRY_COMPARE(preview()->text(), QStringLiteral("ld -L /opt   in /tmp/b d"));
    m_fixture->clickTab(2);
    // Editing a variable there changes the compiler's line at once.
    m_fixture->clickNode(QStringLiteral("c4p1v0"));
    m_fixture->typeInValue(QStringLiteral("/lib"));
    m_fixture->click(form()->cmdOK);
    QTRY_COMPARE(preview()->text(), QStringLiteral("ld -L /opt/lib   in /tmp/b d"));
    m_fixture->clickTab(1);
    QTRY_COMPARE(preview()->text(), QStringLiteral("ld -L /opt/lib   in /tmp/b d"));
}

// "$${" shows as the literal "${" the program gets, and is no unknown name.
void TestPreview::escapedReferenceShowsAsWritten()
{
    m_fixture->newProject(QStringLiteral("sh:-c=echo $${#p}"), QString());
    m_fixture->clickNode(QStringLiteral("c1p0v0"));
    QTRY_COMPARE(preview()->text(),
                 QStringLiteral("sh -c \"echo \\${#p}\"   in ") + QDir::currentPath());
}

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
