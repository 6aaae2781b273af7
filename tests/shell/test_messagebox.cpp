// The Qt message boxes: a Yes/No question keeps the safe answer on Enter
// and Esc, and a box with a short text is wide enough for its whole title.
#include "app/common/qttoolkit.h"
#include "kestrune_version.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the message box once it is open (it is modal: exec() waits).
void whenOpen(std::function<void(QMessageBox *)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box)
            act(box);
    });
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionKeepsTheSafeAnswer_data();
    void questionKeepsTheSafeAnswer();
    void shortTextKeepsTheWholeTitle_data();
    void shortTextKeepsTheWholeTitle();
};

void TestMessageBox::questionKeepsTheSafeAnswer_data()
{
    QTest::addColumn<int>("key"); // 0: click Yes
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(MsgAnswer::No);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(MsgAnswer::No);
    QTest::newRow("Yes clicked") << 0 << int(MsgAnswer::Yes);
}

void TestMessageBox::questionKeepsTheSafeAnswer()
{
    QFETCH(int, key);
    QFETCH(int, answer);
    QtToolkit toolkit;
    bool opened = false;
    whenOpen([&](QMessageBox *box) {
        opened = true;
        if (key != 0)
            QTest::keyClick(box, Qt::Key(key));
        else
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    const MsgAnswer got = toolkit.messageBox(QStringLiteral("Still running!\nStop it?"),
                                             MsgButtons::YesNo, MsgIcon::Exclamation,
                                             QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING));
    QVERIFY(opened);
    QCOMPARE(int(got), answer);
}

void TestMessageBox::shortTextKeepsTheWholeTitle_data()
{
    QTest::addColumn<int>("buttons");
    QTest::newRow("OK") << int(MsgButtons::Ok);
    QTest::newRow("Yes/No") << int(MsgButtons::YesNo);
}

// The title bar shows the title, then its buttons; the box must leave room
// for both.
void TestMessageBox::shortTextKeepsTheWholeTitle()
{
    QFETCH(int, buttons);
    QtToolkit toolkit;
    const QString title = QStringLiteral("Kestrune " KESTRUNE_VERSION_STRING);
    int width = 0;
    int titleWidth = 0;
    whenOpen([&](QMessageBox *box) {
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    toolkit.messageBox(QStringLiteral("Still running!"), MsgButtons(buttons), MsgIcon::Exclamation,
                       title);
    QVERIFY(titleWidth > 0);
    QVERIFY2(width >= titleWidth + 120,
             qPrintable(QStringLiteral("%1 %2").arg(width).arg(titleWidth)));
}

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
