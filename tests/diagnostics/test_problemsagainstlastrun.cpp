// The output window against the last run of the same project: the summary
// line and the problems list tell how many problems are new and gone, and
// "Only new" leaves the old ones out, on runs of the real gcc as the source
// changes between them.
#include "app/output/frmexec.h"
#include "app/output/newproblemsfilter.h"
#include "app/output/outputview.h"
#include "app/output/problemsmodel.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "scriptedtoolkit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray OneWarning = "int f(void)\n{\n    int unused;\n    return 0;\n}\n";
const QByteArray TwoWarnings =
    "int f(void)\n{\n    int unused;\n    int other;\n    return 0;\n}\n";
const QByteArray NoWarning = "int f(void)\n{\n    return 0;\n}\n";

} // namespace

// Each test starts the application on the saved project and calls runWith with one source after
// another, so each run is compared with the one before it. The tests then read the summary line,
// the filter's note and the table's hidden rows.
class TestProblemsAgainstLastRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void countsNewAndGoneAcrossRuns();
    void onlyNewHidesTheOldOnes();
    void onlyNewHidesTheOldOnesOfTheNextRunToo();

private:
    Application *app() const { return modMain::MainApplication(); }
    frmExec *output() const { return app()->Execution()->form(); }
    QTableView *table() const { return output()->lstProblems->table(); }
    NewProblemsFilter *filter() const { return app()->Execution()->newProblems(); }
    // Writes the source, runs the project and waits for its problems.
    bool runWith(const QByteArray &source, int problems);
    QString summaryLine() const;

    QTemporaryDir m_settings;
    QTemporaryDir m_root;
    QString m_project;
    ScriptedToolkit *m_toolkit = nullptr;
    QString m_savedDirectory;
};

// A skip here skips all the tests of the class, since each of them needs real gcc warnings.
void TestProblemsAgainstLastRun::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    // Must be set before init starts the application, so that the user's own settings are neither
    // read nor changed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    // Keeps gcc's messages in English with plain quotes, which the checks for 'unused' and 'other'
    // rely on.
    qputenv("LC_ALL", "C");
    ProjectRoots project;
    DataNode *gcc = project.compilers.Add(QStringLiteral("gcc"));
    // The source is named without a folder, so gcc has to run in the folder where runWith writes
    // it. The output goes to /dev/null, which leaves no object file behind.
    for (const char *item : {"-Wall", "-c", "w.c", "-o", "/dev/null"})
        gcc->Childs()->Add(QString::fromLatin1(item));
    m_project = m_root.filePath(QStringLiteral("compare.kst"));
    QVERIFY(ProjectFile::save(m_project, project.compilers, project.variables, nullptr));
}

void TestProblemsAgainstLastRun::init()
{
    m_savedDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root.path()));
    // The toolkit is made before the application starts, and cleanup deletes it only after the
    // shutdown.
    m_toolkit = new ScriptedToolkit;
    modMain::Main({});
    QVERIFY(app());
    QVERIFY(app()->FileOpen(m_project));
}

void TestProblemsAgainstLastRun::cleanup()
{
    modMain::Shutdown();
    delete m_toolkit;
    m_toolkit = nullptr;
    QVERIFY(QDir::setCurrent(m_savedDirectory));
}

// Gives false if the source can't be written in full or if the expected state isn't reached before
// the wait times out.
bool TestProblemsAgainstLastRun::runWith(const QByteArray &source, int problems)
{
    QFile file(m_root.filePath(QStringLiteral("w.c")));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        return false;
    // Closing flushes the source to disk before gcc reads it.
    file.close();
    app()->Run();
    // The row count alone isn't enough: it can be right while the run is still going on, and the
    // callers read the summary line straight afterwards.
    return QTest::qWaitFor([&] {
        return !app()->Execution()->IsBusy() && table()->model()->rowCount() == problems &&
               output()->txtOutput->text().contains(QStringLiteral("# run ended"));
    });
}

// Takes the text from the last line that starts with "# " to the end, so it fits only once the run
// has ended. Without such a line after a line break, lastIndexOf gives -1 and mid(0) returns the
// whole output.
QString TestProblemsAgainstLastRun::summaryLine() const
{
    const QString text = output()->txtOutput->text();
    const qsizetype at = text.lastIndexOf(QStringLiteral("\n# "));
    return text.mid(at + 1).trimmed();
}

void TestProblemsAgainstLastRun::countsNewAndGoneAcrossRuns()
{
    QVERIFY(runWith(OneWarning, 1));
    // The first run of the project has nothing to be compared with.
    QVERIFY2(!summaryLine().contains(QStringLiteral("against the last run")),
             qPrintable(summaryLine()));
    QVERIFY(!filter()->noteLabel()->isVisible());

    QVERIFY(runWith(TwoWarnings, 2));
    // 'unused' is matched with the first run's warning, which leaves 'other' as the one new
    // problem.
    QVERIFY2(summaryLine().endsWith(QStringLiteral("; against the last run: 1 new, 0 gone")),
             qPrintable(summaryLine()));
    QTRY_VERIFY(filter()->noteLabel()->isVisible());
    QCOMPARE(filter()->noteLabel()->text(), QStringLiteral("1 new, 0 gone since the last run"));

    QVERIFY(runWith(NoWarning, 0));
    // The comparison is with the run just before, which had two warnings, not with the first run,
    // which had one.
    QVERIFY2(summaryLine().endsWith(QStringLiteral("; against the last run: 0 new, 2 gone")),
             qPrintable(summaryLine()));
    QCOMPARE(filter()->noteLabel()->text(), QStringLiteral("0 new, 2 gone since the last run"));

    // The same problems again: no change.
    QVERIFY(runWith(NoWarning, 0));
    QVERIFY2(summaryLine().endsWith(QStringLiteral("; against the last run: no change")),
             qPrintable(summaryLine()));
}

void TestProblemsAgainstLastRun::onlyNewHidesTheOldOnes()
{
    QVERIFY(runWith(OneWarning, 1));
    QVERIFY(runWith(TwoWarnings, 2));
    QCheckBox *onlyNew = filter()->onlyNewBox();
    QTRY_VERIFY(onlyNew->isVisible());
    // A check box reacts on its indicator and label only, so the click goes near the left edge;
    // the middle of a wide box could miss both.
    QTest::mouseClick(onlyNew, Qt::LeftButton, {}, QPoint(8, onlyNew->height() / 2));
    QVERIFY(onlyNew->isChecked());
    // 'other' (line 4) is the new one; 'unused' was there before.
    int shown = 0;
    // "Only new" hides rows in the table view and leaves them in the model, so rowCount is still 2
    // and each row has to be asked whether it is hidden.
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        const QString message =
            table()->model()->index(row, ProblemsModel::MessageColumn).data().toString();
        if (table()->isRowHidden(row)) {
            QVERIFY2(message.contains(QStringLiteral("'unused'")), qPrintable(message));
        } else {
            QVERIFY2(message.contains(QStringLiteral("'other'")), qPrintable(message));
            ++shown;
        }
    }
    // The loop would also pass with both rows hidden, so the count makes sure that one is shown.
    QCOMPARE(shown, 1);
    // Sorted the other way, the same problem stays the one shown.
    table()->sortByColumn(ProblemsModel::LocationColumn, Qt::DescendingOrder);
    // True when exactly one of the two rows is hidden. Hiding goes by row number in the view, so
    // it has to follow the problem when sorting moves it.
    QTRY_VERIFY(!table()->isRowHidden(0) != !table()->isRowHidden(1));
    for (int row = 0; row < 2; ++row) {
        const QString message =
            table()->model()->index(row, ProblemsModel::MessageColumn).data().toString();
        QCOMPARE(table()->isRowHidden(row), message.contains(QStringLiteral("'unused'")));
    }
    QTest::mouseClick(onlyNew, Qt::LeftButton, {}, QPoint(8, onlyNew->height() / 2));
    QVERIFY(!table()->isRowHidden(0) && !table()->isRowHidden(1));
}

// Left on, "Only new" hides the old problems of the runs that follow,
// whether their rows come before or after the comparison; a problem that
// is new again shows.
void TestProblemsAgainstLastRun::onlyNewHidesTheOldOnesOfTheNextRunToo()
{
    QVERIFY(runWith(OneWarning, 1));
    // A second run of the same source gives a comparison in which nothing is new, so the box
    // appears and can hide the only row.
    QVERIFY(runWith(OneWarning, 1));
    QCheckBox *onlyNew = filter()->onlyNewBox();
    QTRY_VERIFY(onlyNew->isVisible());
    QTest::mouseClick(onlyNew, Qt::LeftButton, {}, QPoint(8, onlyNew->height() / 2));
    QVERIFY(onlyNew->isChecked());
    QTRY_VERIFY(table()->isRowHidden(0));
    QVERIFY(runWith(TwoWarnings, 2));
    // Waits for this run's comparison; until then the note may still tell of the run before.
    QTRY_VERIFY(filter()->noteLabel()->text().startsWith(QStringLiteral("1 new")));
    for (int row = 0; row < 2; ++row) {
        const QString message =
            table()->model()->index(row, ProblemsModel::MessageColumn).data().toString();
        QCOMPARE(table()->isRowHidden(row), message.contains(QStringLiteral("'unused'")));
    }
    // 'other' was new in the last run only; now both problems are old and no row is left to see.
    QVERIFY(runWith(TwoWarnings, 2));
    QTRY_VERIFY(table()->isRowHidden(0) && table()->isRowHidden(1));
}

QTEST_MAIN(TestProblemsAgainstLastRun)
#include "test_problemsagainstlastrun.moc"
