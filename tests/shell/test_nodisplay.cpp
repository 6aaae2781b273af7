/*
 * Starts the GUI program as a child process with no display named in its environment, once without
 * arguments and once with a project name, and checks its exit status and both output streams.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// `kestrune` started where no window can be shown says so in one line and
// ends with status 2, before the toolkit looks for a display.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startWithoutDisplay_data();
    void startWithoutDisplay();
};

void TestNoDisplay::startWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no project") << QStringList();
    QTest::newRow("with a project") << QStringList{QStringLiteral("some.kst")};
}

void TestNoDisplay::startWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go too, since an inherited value such as offscreen would let Qt start
    // without a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KESTRUNE_GUI), arguments);
    // False on a timeout and also when the program could not be started.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QByteArray error = program.readAllStandardError();
    // One newline in all, standing at the end, means exactly one line.
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.endsWith('\n'), error.constData());
    QVERIFY2(error.contains("DISPLAY") && error.contains("kestrune-run"), error.constData());
}

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "test_nodisplay.moc"
