// "Run for every value" on the Variables tab: the variable's context menu
// carries the project out once per value, on the real main window.
#include "app/content/contenttree.h"
#include "app/content/frmmain.h"
#include "app/output/frmexec.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "app/shell/application.h"
#include "app/shell/modmain.h"
#include "applicationprobe.h"
#include "core/model/datanodes.h"
#include "core/model/nodekey.h"
#include "core/project/projectfile.h"
#include "core/run/groupstopper.h"
#include "mainwindowfixture.h"
#include "processprobe.h"
#include "runtexts.h"
#include "scriptedtoolkit.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <csignal>
#include <memory>

using namespace RunTexts;
using namespace ProcessProbe;

namespace {

const QString Helper = QStringLiteral(KESTRUNE_TEST_CHILD);
// A hung test releases its child after this long.
const int SafetyReleaseMs = 10000;

// The table's time column, steadied as the status lines are.
QString steadyTable(QString text)
{
    static const QRegularExpression time(QStringLiteral("\\d+\\.\\d\\d s$"),
                                         QRegularExpression::MultilineOption);
    return text.replace(time, QStringLiteral("T s"));
}

} // namespace

class TestRunForEveryValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void runsOncePerValue_data();
    void runsOncePerValue();
    void failingPass_data();
    void failingPass();
    void stopEndsEveryPass();
    void offeredOnlyWhereAValueChangesTheRun_data();
    void offeredOnlyWhereAValueChangesTheRun();

private:
    Application *app() const { return m_fixture->app(); }
    Execution *runner() const { return app()->Execution(); }
    ContentTree *tree() const { return m_fixture->tree(); }
    QString text() const { return steady(runner()->form()->txtOutput->text()); }
    DataNode *addCompiler(const QStringList &items);
    DataNode *addVariable(const QString &name, const QStringList &values, int ticked);
    // Shows the Variables tab and opens the context menu of the variable at
    // `position` with the mouse or the context-menu key; the menu shown.
    QMenu *openMenu(int position, bool withKey);
    // Chooses "Run for every value" in the open menu, as a user would.
    void chooseRunForEveryValue(QMenu *menu, bool withKey);
    // What must not change: the tree, its ticks and the changed flag.
    QStringList projectState() const;
    void releaseLater(QObject *scope);

    QTemporaryDir m_settings;
    QTemporaryDir m_sources;
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestRunForEveryValue::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QVERIFY(m_sources.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    GroupStopper::setDefaultGraceMs(300);
}

void TestRunForEveryValue::init()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrune"),
              QStringLiteral("Kestrune"))
        .clear();
    m_fixture = std::make_unique<MainWindowFixture>();
    QVERIFY(app());
    m_fixture->newProject(QString(), QString());
    app()->Compilers()->Clear();
    app()->Variables()->Clear();
}

void TestRunForEveryValue::cleanup()
{
    m_fixture.reset();
}

DataNode *TestRunForEveryValue::addCompiler(const QStringList &items)
{
    DataNode *compiler = app()->Compilers()->Add(items.value(0));
    for (const QString &item : items.mid(1))
        compiler->Childs()->Add(item);
    return compiler;
}

DataNode *TestRunForEveryValue::addVariable(const QString &name, const QStringList &values,
                                            int ticked)
{
    DataNode *variable = app()->Variables()->Add(name);
    for (const QString &value : values)
        variable->Childs()->Add(value);
    variable->Childs()->Item(ticked)->SetActive(true);
    return variable;
}

QMenu *TestRunForEveryValue::openMenu(int position, bool withKey)
{
    m_fixture->clickTab(2);
    const QString key = NodeKey::BuildNodeKey(position, 0, 0);
    DataNode *variable = tree()->nodeByKey(key);
    if (!variable)
        return nullptr;
    // Through the window, as the window system delivers them: that is
    // where a right click or the key becomes a context-menu event.
    QWindow *window = tree()->window()->windowHandle();
    if (withKey) {
        m_fixture->clickNode(key);
        tree()->setFocus();
        // The window system turns the context-menu key into this event for
        // the focus widget (the offscreen platform has no such key): its
        // place is the mouse's, which the tree does not go by.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                tree()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(tree(), &event);
    } else {
        const QPoint at =
            tree()->viewport()->mapTo(tree()->window(), tree()->nodeRect(variable).center());
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at);
    }
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }))
        return nullptr;
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void TestRunForEveryValue::chooseRunForEveryValue(QMenu *menu, bool withKey)
{
    QAction *item = menu->findChild<QAction *>(QStringLiteral("mnuRunForEveryValue"));
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    if (withKey) {
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
    }
}

QStringList TestRunForEveryValue::projectState() const
{
    // The project's bytes hold every text and tick of both lists.
    QStringList state{QString::fromLatin1(
        ProjectFile::write(*app()->Compilers(), *app()->Variables()).toBase64())};
    state += m_fixture->describeTree();
    state.append(ApplicationProbe::changed(*app()) ? QStringLiteral("changed")
                                                   : QStringLiteral("unchanged"));
    state.append(MainWindowFixture::shownCaption(app()->form()));
    return state;
}

void TestRunForEveryValue::releaseLater(QObject *scope)
{
    auto *timer = new QTimer(scope);
    QObject::connect(timer, &QTimer::timeout, scope, [] {
        for (const QString &child : ownChildren())
            ::kill(-pid_t(child.section(u':', 0, 0).toLongLong()), SIGUSR1);
    });
    timer->start(SafetyReleaseMs);
}

void TestRunForEveryValue::runsOncePerValue_data()
{
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<bool>("changed");
    QTest::newRow("right click, saved project") << false << false;
    QTest::newRow("context-menu key, unsaved changes") << true << true;
}

// One pass per value with that value ticked, each under its heading, the
// table after them; the project is as it was.
void TestRunForEveryValue::runsOncePerValue()
{
    QFETCH(bool, withKey);
    QFETCH(bool, changed);
    addCompiler({Helper, "print", "value ${CC}\n"});
    addVariable(QStringLiteral("OTHER"), {QStringLiteral("x")}, 1);
    addVariable(QStringLiteral("CC"), {"gcc", "clang", "tcc"}, 2);
    app()->Refresh();
    ApplicationProbe::changed(*app()) = changed;
    app()->Refresh();
    m_fixture->clickTab(2);
    const QStringList before = projectState();

    QMenu *menu = openMenu(2, withKey);
    QVERIFY(menu);
    chooseRunForEveryValue(menu, withKey);
    QTRY_VERIFY(!app()->IsBusy());

    QString expected;
    for (const char *name : {"gcc", "clang", "tcc"}) {
        const QString value = QString::fromLatin1(name);
        expected += QStringLiteral("# == CC=") + value + QStringLiteral(" ==\n") +
                    stepBanner(helperLine({"print", "value " + value + "\n"}), "success", true) +
                    "value " + value + "\n# exit code 0 after T s\n" + summary(1, 0);
    }
    expected += QStringLiteral("values    steps  failed  errors  warnings    time\n"
                               "CC=gcc        1       0       0         0  T s\n"
                               "CC=clang      1       0       0         0  T s\n"
                               "CC=tcc        1       0       0         0  T s\n");
    QCOMPARE(steadyTable(text()), expected);
    QCOMPARE(projectState(), before);
    QCOMPARE(m_fixture->toolkit().messages().size(), 0);
}

void TestRunForEveryValue::failingPass_data()
{
    QTest::addColumn<bool>("stopAtFailure");
    QTest::addColumn<QString>("failingPassSteps"); // steps and failed of LEVEL=2
    QTest::newRow("stop at first failure") << true << "1       1";
    QTest::newRow("go on after a failure") << false << "2       1";
}

// gcc fails in one pass: with Stop at first failure that pass ends, and the
// next pass still runs. Every pass lists its own problems, named by pass,
// even those that an earlier pass reported in the same words.
void TestRunForEveryValue::failingPass()
{
    QFETCH(bool, stopAtFailure);
    QFETCH(QString, failingPassSteps);
    const QString source = m_sources.filePath(QStringLiteral("level.c"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int main(void)\n{\n    int unused;\n#if LEVEL == 2\n    return undeclared;\n"
               "#endif\n    return 0;\n}\n");
    file.close();
    addCompiler({"gcc", "-Wall", "-fsyntax-only", "-DLEVEL=${LEVEL}", source});
    addCompiler({Helper, "print", "after\n"});
    addVariable(QStringLiteral("LEVEL"), {"1", "2", "3"}, 1);
    app()->Refresh();
    if (app()->form()->mnuFileStopAtFailure->isChecked() != stopAtFailure)
        app()->form()->mnuFileStopAtFailure->trigger();
    m_fixture->clickTab(2);
    const QStringList before = projectState();

    QMenu *menu = openMenu(1, false);
    QVERIFY(menu);
    chooseRunForEveryValue(menu, false);
    QTRY_VERIFY(!app()->IsBusy());

    const QString shown = text();
    QCOMPARE(shown.count(QStringLiteral("\nafter\n")), stopAtFailure ? 2 : 3);
    QCOMPARE(shown.contains(QStringLiteral("Run ended at the first failing step")), stopAtFailure);
    QVERIFY2(steadyTable(shown).endsWith(
                 QStringLiteral("values   steps  failed  errors  warnings    time\n"
                                "LEVEL=1      2       0       0         1  T s\n"
                                "LEVEL=2      %1       1         1  T s\n"
                                "LEVEL=3      2       0       0         1  T s\n")
                     .arg(failingPassSteps)),
             qPrintable(shown));
    QCOMPARE(projectState(), before);

    // The problems list as shown: the warning once per pass (in the same
    // words each time), the error in its pass, each row and its sentence
    // naming the pass.
    QAbstractItemModel *problems = runner()->form()->lstProblems->table()->model();
    const auto rowsOf = [problems](const QString &severity) {
        QStringList rows;
        for (int row = 0; row < problems->rowCount(); ++row) {
            if (problems->index(row, 0).data().toString() == severity) {
                const QModelIndex message = problems->index(row, 2);
                rows.append(message.data().toString() + u'|' +
                            message.data(Qt::AccessibleTextRole).toString());
            }
        }
        return rows;
    };
    QTRY_COMPARE(rowsOf(QStringLiteral("warning")).size(), 3);
    QTRY_COMPARE(rowsOf(QStringLiteral("error")).size(), 1);
    const QStringList warnings = rowsOf(QStringLiteral("warning"));
    for (const char *level : {"1", "2", "3"}) {
        const QString pass = QStringLiteral(" (pass LEVEL=") + QLatin1String(level) + u')';
        const QStringList ofPass = warnings.filter(pass + u'|');
        QCOMPARE(ofPass.size(), 1);
        QVERIFY2(ofPass.first().startsWith(QStringLiteral("unused variable")),
                 qPrintable(ofPass.first()));
        QVERIFY2(ofPass.first().endsWith(pass), qPrintable(ofPass.first()));
    }
    const QStringList error = rowsOf(QStringLiteral("error")).first().split(u'|');
    QVERIFY2(error[0].contains(QStringLiteral("undeclared")), qPrintable(error[0]));
    QVERIFY2(error[0].endsWith(QStringLiteral(" (pass LEVEL=2)")), qPrintable(error[0]));
    QVERIFY2(error[1].startsWith(QStringLiteral("error, ") + source +
                                 QStringLiteral(" line 5 column 12: ")),
             qPrintable(error[1]));
    QVERIFY2(error[1].endsWith(QStringLiteral(" (pass LEVEL=2)")), qPrintable(error[1]));
}

// Stop (its key, in the main window) during the first pass ends the step
// and every pass after it; the table shows the pass that ran.
void TestRunForEveryValue::stopEndsEveryPass()
{
    QObject scope;
    addCompiler({Helper, "hold"});
    addVariable(QStringLiteral("V"), {"a", "b", "c"}, 1);
    app()->Refresh();
    m_fixture->clickTab(2);
    const QStringList before = projectState();
    releaseLater(&scope);
    qint64 held = 0;
    pollDuringRun(&scope, [&] {
        const QList<qint64> pids =
            pidsAfter(runner()->Output().toLatin1(), QStringLiteral("held-pid"));
        if (pids.isEmpty())
            return false;
        held = pids.first();
        QTest::keyClick(app()->form(), Qt::Key_Pause, Qt::ControlModifier);
        return true;
    });
    QMenu *menu = openMenu(1, true);
    QVERIFY(menu);
    chooseRunForEveryValue(menu, true);
    QTRY_VERIFY(!app()->IsBusy());

    QVERIFY(held > 0);
    QVERIFY(!isAlive(held));
    const QString shown = steadyTable(text());
    QVERIFY2(shown.startsWith(QStringLiteral("# == V=a ==\n")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("# == V=b ==")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("# == V=c ==")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("values  steps  failed  errors  warnings    time\n"
                                           "V=a         1       1       0         0  T s\n")),
             qPrintable(shown));
    QCOMPARE(projectState(), before);
}

void TestRunForEveryValue::offeredOnlyWhereAValueChangesTheRun_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("offered");
    QTest::newRow("the variable references reach") << 1 << true;
    QTest::newRow("after one of the same name") << 2 << false;
    QTest::newRow("switched off") << 3 << false;
}

// Ticking a value of a variable that no reference reaches would make every
// pass the same run.
void TestRunForEveryValue::offeredOnlyWhereAValueChangesTheRun()
{
    QFETCH(int, position);
    QFETCH(bool, offered);
    addCompiler({Helper, "print", "${A}${B}"});
    addVariable(QStringLiteral("A"), {"1", "2"}, 1);
    addVariable(QStringLiteral("a"), {"3", "4"}, 1);
    addVariable(QStringLiteral("B"), {"5", "6"}, 1)->SetActive(false);
    app()->Refresh();
    QMenu *menu = openMenu(position, false);
    QVERIFY(menu);
    QAction *item = menu->findChild<QAction *>(QStringLiteral("mnuRunForEveryValue"));
    QVERIFY(item);
    QCOMPARE(item->isEnabled(), offered);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!app()->IsBusy());
    QVERIFY(runner()->form()->txtOutput->text().isEmpty());
}

QTEST_MAIN(TestRunForEveryValue)
#include "test_runforeveryvalue.moc"
