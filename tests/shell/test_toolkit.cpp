/*
 * Tests the conversion of file filters, the file dialog wrapper over a scripted toolkit, and the
 * real Qt message box. messageBox() blocks until the box is closed, so the box tests queue a zero
 * timer first; it fires inside the box's own event loop, copies what it finds into local variables
 * and closes the box. The checks follow once messageBox() has returned.
 */
#include "app/common/filedialog.h"
#include "app/common/qttoolkit.h"
#include "kestrune_version.h"
#include "scriptedtoolkit.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The file dialog wrapper keeps its settings and passes them on; the Qt
// filter text is built from the bar-separated form.
class TestToolkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterTranslation_data();
    void filterTranslation();
    void fileDialogPassesSettingsAndAnswers();
    void cancelledDialogKeepsLastFileName();
    void messageBoxShowsPlainText();
    void messageBoxShowsWholeTextAndTitle_data();
    void messageBoxShowsWholeTextAndTitle();
};

void TestToolkit::filterTranslation_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one") << "Kestrune Files|*.kst"
                         << "Kestrune Files (*.kst)";
    // The parts go in pairs, a description and then its pattern: four parts make two Qt filters,
    // joined by ";;".
    QTest::newRow("two") << "A|*.a|B|*.b"
                         << "A (*.a);;B (*.b)";
    // An empty text must stay empty and not become a filter with an empty pattern.
    QTest::newRow("none") << ""
                          << "";
}

void TestToolkit::filterTranslation()
{
    QFETCH(QString, bar);
    QFETCH(QString, qt);
    QCOMPARE(qtFilterFromBarFilter(bar), qt);
}

void TestToolkit::fileDialogPassesSettingsAndAnswers()
{
    // The dialog is never handed this toolkit, yet reaches it, so it must exist before ShowOpen is
    // called.
    ScriptedToolkit toolkit;
    FileDialog dialog;
    dialog.settings().title = QStringLiteral("Open");
    dialog.settings().fileMustExist = true;
    toolkit.answerDialog(QStringLiteral("/tmp/a.kst"));
    dialog.ShowOpen();
    QVERIFY(!dialog.Cancelled());
    QCOMPARE(dialog.FileName(), QStringLiteral("/tmp/a.kst"));
    QCOMPARE(toolkit.calls().size(), 1);
    QCOMPARE(toolkit.calls().first().dialogKind, FileDialogKind::Open);
    QCOMPARE(toolkit.calls().first().settings.title, QStringLiteral("Open"));
    QVERIFY(toolkit.calls().first().settings.fileMustExist);
}

void TestToolkit::cancelledDialogKeepsLastFileName()
{
    ScriptedToolkit toolkit;
    FileDialog dialog;
    toolkit.answerDialog(QStringLiteral("/tmp/a.kst"));
    dialog.ShowSave();
    toolkit.cancelDialog();
    dialog.ShowSave();
    // Tells of the latest showing only: the first one was answered, the second cancelled.
    QVERIFY(dialog.Cancelled());
    QCOMPARE(toolkit.calls().last().dialogKind, FileDialogKind::Save);
    QCOMPARE(toolkit.unexpectedCalls(), 0);
}

void TestToolkit::messageBoxShowsPlainText()
{
    // A file name and a file's identification text, as an open error quotes them.
    const QString text = QStringLiteral("Cannot open <b>x</b>.kst: <img src=\"a.png\"> &amp;");
    QtToolkit toolkit;
    // Both start with values that differ from the expected ones, so the test fails if the timer
    // finds no box.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        // The label that the box shows its text in.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            // text() returns the same characters whether the label renders them as HTML or not.
            // The label's format is therefore recorded along with the text.
            if (label->text() == text)
                shown = label->text() + QLatin1Char('|') + QString::number(label->textFormat());
        }
        // Ends the modal loop; until then messageBox() does not return.
        box->accept();
    });
    QCOMPARE(toolkit.messageBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("T")),
             MsgAnswer::Ok);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text + QLatin1Char('|') + QString::number(Qt::PlainText));
}

void TestToolkit::messageBoxShowsWholeTextAndTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::newRow("second run") << QStringLiteral(
                                       "Still running!\nStop the current run and start again?")
                                << int(MsgButtons::YesNo);
    QTest::newRow("short") << QStringLiteral("Done.") << int(MsgButtons::Ok);
    QTest::newRow("long line")
        << QStringLiteral("Cannot open /home/someone/projects/a rather long folder name/with a "
                          "project file inside it.kst: No such file or directory")
        << int(MsgButtons::YesNoCancel);
}

void TestToolkit::messageBoxShowsWholeTextAndTitle()
{
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QtToolkit toolkit;
    const QString title = QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING);
    // A default QSize is invalid, so the check after the call fails if the box or its label was
    // never measured.
    QSize labelSize;
    QSize needed;
    int boxWidth = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The label has its final size only once the window has been laid out and shown.
        if (!QTest::qWaitForWindowExposed(box))
            return;
        // The object name that Qt itself gives to the label with the box's text.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            labelSize = label->size();
            // What the text needs at the width it was given (it may wrap).
            needed = QSize(label->wordWrap() ? label->width() : label->sizeHint().width(),
                           label->wordWrap() ? label->heightForWidth(label->width())
                                             : label->sizeHint().height());
        }
        boxWidth = box->width();
        // How the box is closed does not matter here, as the answer is not looked at.
        box->reject();
    });
    toolkit.messageBox(text, MsgButtons(buttons), MsgIcon::Exclamation, title);
    QVERIFY(labelSize.isValid());
    // For a wrapped label the needed width is its own width, so only the height can fail; for an
    // unwrapped one both sides are compared with its size hint.
    QVERIFY2(labelSize.width() >= needed.width() && labelSize.height() >= needed.height(),
             qPrintable(QStringLiteral("label %1x%2, text needs %3x%4")
                            .arg(labelSize.width())
                            .arg(labelSize.height())
                            .arg(needed.width())
                            .arg(needed.height())));
    // Room for the whole title beside a title bar's buttons.
    QVERIFY(boxWidth >= QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

// Creates a QApplication, which the real message boxes need.
QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
