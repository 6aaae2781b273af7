// Replays the fuzzer's seed files through the reader: each must give a
// project or a reason. Seeds named "vN-" must read as version N, seeds named
// "bad-" must be refused.

#include "core/model/datanodes.h"
#include "core/project/projectfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void corpusHoldsEveryKind();
    void seedIsAnsweredCleanly_data();
    void seedIsAnsweredCleanly();

private:
    static QDir corpus() { return QDir(QStringLiteral(KESTRUNE_FUZZ_CORPUS)); }
};

void TestFuzzCorpus::corpusHoldsEveryKind()
{
    const QStringList names = corpus().entryList(QDir::Files);
    for (const char *prefix : {"v1-", "v2-", "v3-", "bad-"}) {
        const QString p = QLatin1StringView(prefix);
        QVERIFY2(std::any_of(names.begin(), names.end(),
                             [&p](const QString &n) { return n.startsWith(p); }),
                 prefix);
    }
}

void TestFuzzCorpus::seedIsAnsweredCleanly_data()
{
    QTest::addColumn<QString>("path");
    const QFileInfoList seeds = corpus().entryInfoList(QDir::Files, QDir::Name);
    // QtTest aborts on a data table without rows; a missing corpus must fail.
    if (seeds.isEmpty())
        QTest::newRow("no seeds") << QString();
    for (const QFileInfo &info : seeds)
        QTest::newRow(qPrintable(info.fileName())) << info.filePath();
}

void TestFuzzCorpus::seedIsAnsweredCleanly()
{
    QFETCH(QString, path);
    QVERIFY2(!path.isEmpty(), KESTRUNE_FUZZ_CORPUS " holds no seed files");
    DataNodes compilers;
    compilers.SetDataNodesType(dnsCompilers);
    DataNodes variables;
    variables.SetDataNodesType(dnsVariables);
    const ProjectFile::ReadResult result = ProjectFile::readFile(path, compilers, variables);
    QCOMPARE(result.ok, result.error.isEmpty());
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1StringView("bad-")))
        QVERIFY2(!result.ok, "a damaged seed was accepted");
    for (int version = 1; version <= 3; ++version) {
        if (name.startsWith(QStringLiteral("v%1-").arg(version))) {
            QVERIFY2(result.ok, qPrintable(result.error));
            QCOMPARE(result.version, version);
        }
    }
    compilers.Dispose();
    variables.Dispose();
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "test_fuzzcorpus.moc"
