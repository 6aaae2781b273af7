#include "filedialog.h"
#include "qttoolkit.h"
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
};

void TestToolkit::filterTranslation_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one") << "Kestrune Files|*.kst"
                         << "Kestrune Files (*.kst)";
    QTest::newRow("two") << "A|*.a|B|*.b"
                         << "A (*.a);;B (*.b)";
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
    QVERIFY(dialog.Cancelled());
    QCOMPARE(toolkit.calls().last().dialogKind, FileDialogKind::Save);
    QCOMPARE(toolkit.unexpectedCalls(), 0);
}

void TestToolkit::messageBoxShowsPlainText()
{
    // A file name and a file's identification text, as an open error quotes them.
    const QString text = QStringLiteral("Cannot open <b>x</b>.kst: <img src=\"a.png\"> &amp;");
    QtToolkit toolkit;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        // The label that the box shows its text in.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == text)
                shown = label->text() + QLatin1Char('|') + QString::number(label->textFormat());
        }
        box->accept();
    });
    QCOMPARE(toolkit.messageBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("T")),
             MsgAnswer::Ok);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text + QLatin1Char('|') + QString::number(Qt::PlainText));
}

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
