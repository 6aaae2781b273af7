// The output window's panes and font: the problems list in a splitter under
// the output (dragged, remembered, shown and hidden by a key), the zoom that
// reaches the list too, the output's fixed-pitch font and its preference,
// and where all of it is kept. On the real widgets, with key and mouse
// events.

#include "app/common/usersettings.h"
#include "app/output/frmexec.h"
#include "app/output/outputfont.h"
#include "app/output/outputview.h"
#include "app/output/problemsview.h"
#include "app/run/execution.h"
#include "app/shell/frmpreferences.h"

#include <QAction>
#include <QDir>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestOutputLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void splitterDragIsRemembered();
    void keyShowsAndHidesTheList();
    void hiddenListStaysHiddenInTheNextWindow();
    void zoomReachesTheProblemsList();
    void settingsGoToTheProgramsFile();

    void outputFontIsOfFixedPitch_data();
    void outputFontIsOfFixedPitch();
    void preferencesChooseTheOutputFont();

private:
    // A shown output window of its own, with a problems list to show.
    static std::unique_ptr<Execution> shownWithProblems();
    static void requireFonts();

    QTemporaryDir m_settings;
};

void TestOutputLayout::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void TestOutputLayout::init()
{
    UserSettings::open()->clear();
}

std::unique_ptr<Execution> TestOutputLayout::shownWithProblems()
{
    auto run = std::make_unique<Execution>();
    run->Show();
    frmExec *form = run->form();
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the output window did not become active");
    form->resize(600, 500);
    if (!QTest::qWaitFor([form] { return form->size() == QSize(600, 500); }))
        qWarning("the output window kept its size");
    // What the first problem of a run does.
    form->setProblemsShown(true);
    return run;
}

void TestOutputLayout::requireFonts()
{
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("DejaVu Sans")) ||
        !families.contains(QStringLiteral("DejaVu Sans Mono")))
        QFAIL("the DejaVu fonts are missing (fonts-dejavu-core, see scripts/bootstrap)");
}

void TestOutputLayout::splitterDragIsRemembered()
{
    int dragged = 0;
    {
        auto run = shownWithProblems();
        frmExec *form = run->form();
        QTRY_VERIFY(form->lstProblems->isVisible());
        // Output, border and list share the window's height.
        QSplitterHandle *handle = form->splPanes->handle(1);
        QTRY_COMPARE(form->txtOutput->height() + handle->height() + form->lstProblems->height(),
                     form->height());
        QCOMPARE(handle->y(), form->txtOutput->height());
        const int before = form->lstProblems->height();
        QVERIFY(before >= 60);
        // Drag the border 80 pixels up: the list grows by as much.
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(0, 80));
        // The handle has moved with the pointer: under it is its middle again.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
        QTRY_COMPARE(form->lstProblems->height(), before + 80);
        dragged = form->lstProblems->height();
        // The window's own resize keeps the list's height.
        form->resize(640, 560);
        QTRY_COMPARE(form->height(), 560);
        QCOMPARE(form->lstProblems->height(), dragged);
        QCOMPARE(form->txtOutput->y(), 0);
    }
    // The next start shows the list at the height it was given.
    auto next = shownWithProblems();
    QTRY_VERIFY(next->form()->lstProblems->isVisible());
    QCOMPARE(next->form()->lstProblems->height(), dragged);
}

void TestOutputLayout::keyShowsAndHidesTheList()
{
    auto run = shownWithProblems();
    frmExec *form = run->form();
    QTRY_VERIFY(form->lstProblems->isVisible());
    const int listHeight = form->lstProblems->height();
    form->txtOutput->setFocus();
    QTRY_VERIFY(form->txtOutput->hasFocus());
    // Ctrl+Shift+M hides the list; the output takes the whole window.
    QTest::keyClick(form->txtOutput, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!form->lstProblems->isVisible());
    QVERIFY(!form->mnuProblemsList->isChecked());
    QTRY_COMPARE(form->txtOutput->geometry(), QRect(0, 0, form->width(), form->height()));
    // Again: back at its height.
    QTest::keyClick(form->txtOutput, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(form->lstProblems->isVisible());
    QVERIFY(form->mnuProblemsList->isChecked());
    QCOMPARE(form->lstProblems->height(), listHeight);
    // The same command is in the output's context menu.
    QMenu menu;
    Q_EMIT form->txtOutput->contextMenuAboutToShow(&menu);
    QVERIFY(menu.actions().contains(form->mnuProblemsList));
    form->mnuProblemsList->trigger();
    QTRY_VERIFY(!form->lstProblems->isVisible());
}

void TestOutputLayout::hiddenListStaysHiddenInTheNextWindow()
{
    {
        auto run = shownWithProblems();
        run->form()->mnuProblemsList->trigger();
        QTRY_VERIFY(!run->form()->lstProblems->isVisible());
    }
    auto next = shownWithProblems();
    QTest::qWait(20);
    QVERIFY(!next->form()->lstProblems->isVisible());
    QVERIFY(!next->form()->mnuProblemsList->isChecked());
    QCOMPARE(next->form()->txtOutput->height(), next->form()->height());
    next->form()->mnuProblemsList->trigger();
    QTRY_VERIFY(next->form()->lstProblems->isVisible());
}

void TestOutputLayout::zoomReachesTheProblemsList()
{
    qreal standard = 0;
    {
        auto run = shownWithProblems();
        frmExec *form = run->form();
        QTableView *table = form->lstProblems->table();
        standard = table->font().pointSizeF();
        const int rowHeight = table->verticalHeader()->defaultSectionSize();
        form->txtOutput->setFocus();
        QTest::keyClick(form->txtOutput, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(form->txtOutput, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(form->txtOutput->zoomSteps(), 2);
        QCOMPARE(table->font().pointSizeF(), standard + 2);
        QCOMPARE(form->lstProblems->countsLabel()->font().pointSizeF(), standard + 2);
        QVERIFY(table->verticalHeader()->defaultSectionSize() > rowHeight);
    }
    // The next window starts zoomed, the list too; Ctrl+0 brings both back.
    auto next = shownWithProblems();
    frmExec *form = next->form();
    QCOMPARE(form->lstProblems->table()->font().pointSizeF(), standard + 2);
    form->txtOutput->setFocus();
    QTest::keyClick(form->txtOutput, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form->lstProblems->table()->font().pointSizeF(), standard);
}

void TestOutputLayout::settingsGoToTheProgramsFile()
{
    // Whatever the process's own names are, the settings are Kestrune's.
    {
        auto run = shownWithProblems();
        run->form()->txtOutput->zoomIn();
        run->form()->mnuProblemsList->trigger();
        run->form()->hide();
    }
    QSettings file(m_settings.filePath(QStringLiteral("Kestrune/Kestrune.conf")),
                   QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("OutputWindow/Zoom")).toInt(), 1);
    QCOMPARE(file.value(QStringLiteral("OutputWindow/ProblemsHidden")).toBool(), true);
    QVERIFY(file.value(QStringLiteral("OutputWindow/Geometry")).toRect().isValid());
    const QStringList others =
        QDir(m_settings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(others, QStringList(QStringLiteral("Kestrune")));
}

void TestOutputLayout::outputFontIsOfFixedPitch_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("family");
    // A stored choice of a proportional family (by hand, or from a theme
    // that hands it out as the fixed font) still gives a fixed-pitch font.
    QTest::newRow("none") << QString() << 9.75 << QString();
    QTest::newRow("fixed choice") << "DejaVu Sans Mono" << 14.0 << "DejaVu Sans Mono";
    QTest::newRow("proportional choice") << "DejaVu Sans" << 11.0 << QString();
}

void TestOutputLayout::outputFontIsOfFixedPitch()
{
    QFETCH(QString, stored);
    QFETCH(qreal, points);
    QFETCH(QString, family);
    requireFonts();
    OutputView view;
    if (!stored.isEmpty()) {
        QFont font(stored);
        font.setPointSizeF(points);
        OutputFont::store(font);
    }
    // The shown view follows at once; so does a new one.
    OutputView fresh;
    for (const OutputView *v : {&view, &fresh}) {
        QVERIFY(QFontInfo(v->font()).fixedPitch());
        QCOMPARE(v->font().pointSizeF(), points);
        if (!family.isEmpty())
            QCOMPARE(QFontInfo(v->font()).family(), family);
    }
    QVERIFY(QFontInfo(OutputFont::fixedPitch(QFont(QStringLiteral("DejaVu Sans")))).fixedPitch());
}

void TestOutputLayout::preferencesChooseTheOutputFont()
{
    requireFonts();
    OutputView view;
    view.zoomIn(); // the zoom stays on top of the chosen size
    frmPreferences dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only fixed-pitch families are offered.
    QFontComboBox *families = dialog.cboOutputFont;
    QVERIFY(families->findText(QStringLiteral("DejaVu Sans Mono")) >= 0);
    QCOMPARE(families->findText(QStringLiteral("DejaVu Sans")), -1);
    QVERIFY(QFontInfo(families->currentFont()).fixedPitch());
    // Type the family and the size, then Ok.
    families->lineEdit()->selectAll();
    QTest::keyClicks(families->lineEdit(), QStringLiteral("DejaVu Sans Mono"));
    QTest::keyClick(families->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(families->currentFont().family(), QStringLiteral("DejaVu Sans Mono"));
    dialog.spnOutputFontSize->setFocus();
    dialog.spnOutputFontSize->selectAll();
    QTest::keyClicks(dialog.spnOutputFontSize, QStringLiteral("13"));
    QCOMPARE(dialog.spnOutputFontSize->value(), 13);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(QFontInfo(view.font()).family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(view.font().pointSizeF(), 14.0);
    QCOMPARE(OutputFont::stored().pointSizeF(), 13.0);

    // Default brings the desktop's fixed font back, and nothing is stored.
    frmPreferences again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.spnOutputFontSize->value(), 13);
    QTest::mouseClick(again.cmdDefault, Qt::LeftButton);
    QTest::mouseClick(again.cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!again.isVisible());
    QVERIFY(OutputFont::stored().family().isEmpty());
    QCOMPARE(view.font().pointSizeF(), 9.75 + 1);
}

QTEST_MAIN(TestOutputLayout)
#include "test_outputlayout.moc"
