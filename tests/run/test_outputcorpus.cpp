// The seeds of the output fuzzer, replayed through its checks in every
// build: each is taken in whole and split in two at every position, and the
// fuzzer's entry point aborts (failing this test) when a split changes what
// the output view, the diagnostics or the escape stripper make of it.
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

class TestOutputCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seedsSurviveEverySplit_data();
    void seedsSurviveEverySplit();
};

void TestOutputCorpus::seedsSurviveEverySplit_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(KESTRUNE_OUTPUT_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files);
    QVERIFY(names.size() >= 5);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestOutputCorpus::seedsSurviveEverySplit()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray seed = file.readAll();
    QVERIFY(seed.size() > 1);
    // The first byte chooses the split; every split of the rest is tried.
    for (int split = 0; split < qMin(256, int(seed.size())); ++split) {
        seed[0] = char(split);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(seed.constData()),
                               size_t(seed.size()));
    }
}

QTEST_GUILESS_MAIN(TestOutputCorpus)
#include "test_outputcorpus.moc"
