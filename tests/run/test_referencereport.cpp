/*
 * Gives ReferenceReport::of some texts and a tree of variables and compares which references it
 * lists as unresolved and which cycles it spells out. The table-driven test builds its variables
 * from a short notation through makeVariables and then lets SubstituteVariables confirm that a
 * reference listed as unresolved is replaced by nothing. A second test passes a function that
 * recognises further names. The last one builds two large trees by hand to bring out a deep chain
 * and a heavily shared web.
 */
#include "core/run/referencereport.h"
#include "core/run/substitution.h"
#include "variablesbuilder.h"

#include <QTest>

// What the references of some texts lead to: names without an active
// variable and cycles, found the way the substitution follows references.
class TestReferenceReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void report_data();
    void report();
    void knownNamesAreNotUnresolved();
    void longChainAndDenseWeb();
};

void TestReferenceReport::report_data()
{
    // In the notation used by the rows, | separates variables, a - before the name makes a
    // variable inactive and a ! before the value makes that value inactive.
    QTest::addColumn<QString>("variables");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("unresolved");
    QTest::addColumn<QStringList>("cycles");
    const QStringList none;
    QTest::newRow("all found") << "SRC=a.c|OUT=${SRC}.o" << QStringList{"-o", "${OUT}"} << none
                               << none;
    // Each unknown name is listed once, in the order of first appearance, however many texts use
    // it.
    QTest::newRow("unknown name, once")
        << "SRC=a.c" << QStringList{"${NOPE}", "${SRC} ${NOPE}", "${other}"}
        << QStringList{"${NOPE}", "${other}"} << none;
    QTest::newRow("case does not matter") << "Src=a.c" << QStringList{"${SRC}"} << none << none;
    QTest::newRow("inactive variable")
        << "-SRC=a.c" << QStringList{"${SRC}"} << QStringList{"${SRC}"} << none;
    // The inactive SRC is passed over along with its value, so the ${NOPE} inside it is not
    // reported.
    QTest::newRow("first active variable wins")
        << "-SRC=${NOPE}|SRC=b.c" << QStringList{"${SRC}"} << none << none;
    QTest::newRow("no active value")
        << "SRC=!a.c" << QStringList{"${SRC}"} << QStringList{"${SRC}"} << none;
    // The report names the reference that leads nowhere, ${C}, not the ${A} in the text from which
    // it was reached.
    QTest::newRow("deep unknown") << "A=${B}|B=${C}" << QStringList{"${A}"} << QStringList{"${C}"}
                                  << none;
    // Without the closing brace there is no name to look up, whereas the complete but empty ${} of
    // the next row counts as unknown.
    QTest::newRow("unterminated is no reference") << "" << QStringList{"${OPEN"} << none << none;
    QTest::newRow("empty name") << "" << QStringList{"${}"} << QStringList{"${}"} << none;
    QTest::newRow("escaped is no reference")
        << "" << QStringList{"echo $${#p} $${NOPE}"} << none << none;
    // The doubled dollar sign covers only the reference directly behind it; the next one is
    // followed as usual.
    QTest::newRow("reference after an escape")
        << "" << QStringList{"$${x}${NOPE}"} << QStringList{"${NOPE}"} << none;
    // A cycle is written from its first variable back to that same variable, so two variables give
    // three entries.
    QTest::newRow("two-step cycle") << "OUT=${DIR}/x|DIR=${OUT}" << QStringList{"-o", "${OUT}"}
                                    << none << QStringList{"${OUT} \u2192 ${DIR} \u2192 ${OUT}"};
    QTest::newRow("self reference")
        << "A=x${A}" << QStringList{"${A}"} << none << QStringList{"${A} \u2192 ${A}"};
    // X leads into the cycle without being part of it and is left out. The last entry keeps the
    // spelling of the reference, ${a}, although it names the same variable as ${A}.
    QTest::newRow("cycle reached through another")
        << "X=${A}|A=${B}|B=${a}" << QStringList{"${X}"} << none
        << QStringList{"${A} \u2192 ${B} \u2192 ${a}"};
    // BASE is reached twice, but by separate ways. Only a reference to a variable that is still
    // being followed closes a cycle.
    QTest::newRow("diamond is no cycle") << "TOP=${L}${R}|L=${BASE}|R=${BASE}|BASE=b"
                                         << QStringList{"${TOP}", "${TOP}"} << none << none;
    QTest::newRow("cycle and unknown")
        << "A=${B}${NOPE}|B=${A}" << QStringList{"${A}"} << QStringList{"${NOPE}"}
        << QStringList{"${A} \u2192 ${B} \u2192 ${A}"};
}

void TestReferenceReport::report()
{
    QFETCH(QString, variables);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, unresolved);
    QFETCH(QStringList, cycles);
    // root owns the tree and must live until the last comparison, as the report and the
    // substitution both get only a plain pointer.
    const auto root = makeVariables(variables);
    const ReferenceReport::Report report = ReferenceReport::of(texts, root.get());
    QCOMPARE(report.unresolved, unresolved);
    QCOMPARE(report.cycles, cycles);
    QCOMPARE(report.isClean(), unresolved.isEmpty() && cycles.isEmpty());
    // What is reported as unknown is what the substitution leaves empty.
    for (const QString &reference : unresolved)
        QCOMPARE(modMain::SubstituteVariables(reference, root.get()), QString());
}

void TestReferenceReport::knownNamesAreNotUnresolved()
{
    const auto root = makeVariables(QStringLiteral("SRC=a.c"));
    // Stands in for the built-in names. The report asks it about names that have no variable, and
    // the comparison ignores case as the lookup of variables does.
    const auto known = [](QStringView name) {
        return name.compare(u"PROJECT_DIR", Qt::CaseInsensitive) == 0;
    };
    const ReferenceReport::Report report =
        ReferenceReport::of({QStringLiteral("${project_dir}/${SRC} ${X}")}, root.get(), known);
    QCOMPARE(report.unresolved, QStringList{QStringLiteral("${X}")});
    // An unticked variable of the name hides the built-in, as in the run.
    const auto unticked = makeVariables(QStringLiteral("-Project_Dir=mine"));
    QCOMPARE(
        ReferenceReport::of({QStringLiteral("${PROJECT_DIR}")}, unticked.get(), known).unresolved,
        QStringList{QStringLiteral("${PROJECT_DIR}")});
}

// Without recursion and once per variable: a chain of 60,000 variables and
// 28 variables that each refer to the next one twice.
void TestReferenceReport::longChainAndDenseWeb()
{
    DataNodes chain;
    chain.SetDataNodesType(dnsVariables);
    const int length = 60000;
    // Each variable holds a reference to the next and the last one points back to V0, which closes
    // a single cycle of 60000 variables. Following it with one nested call for each variable could
    // use up the stack.
    for (int n = 0; n < length; ++n) {
        DataNode *variable = chain.Add(QStringLiteral("V%1").arg(n));
        variable->Childs()->Add(n + 1 < length ? QStringLiteral("${V%1}").arg(n + 1)
                                               : QStringLiteral("${V0}"));
    }
    const ReferenceReport::Report loop = ReferenceReport::of({QStringLiteral("${V0}")}, &chain);
    QCOMPARE(loop.cycles.size(), 1);
    QVERIFY(loop.cycles.first().startsWith(QStringLiteral("${V0} \u2192 ${V1} \u2192")));
    QVERIFY(loop.cycles.first().endsWith(QStringLiteral("${V59999} \u2192 ${V0}")));

    DataNodes web;
    web.SetDataNodesType(dnsVariables);
    // arg() replaces both %1 markers, so each variable refers to the next one twice. Following
    // each reference anew would reach W27 2^27 times, about 134 million, so the test ends in
    // reasonable time only if a finished variable is not followed again.
    for (int n = 0; n < 28; ++n) {
        DataNode *variable = web.Add(QStringLiteral("W%1").arg(n));
        variable->Childs()->Add(n + 1 < 28 ? QStringLiteral("${W%1}${W%1}").arg(n + 1)
                                           : QStringLiteral("end${NOPE}"));
    }
    const ReferenceReport::Report dense = ReferenceReport::of({QStringLiteral("${W0}")}, &web);
    // The unknown name is listed once, although 2^27 ways lead to it.
    QCOMPARE(dense.unresolved, QStringList{QStringLiteral("${NOPE}")});
    QVERIFY(dense.cycles.isEmpty());
}

QTEST_GUILESS_MAIN(TestReferenceReport)
#include "test_referencereport.moc"
