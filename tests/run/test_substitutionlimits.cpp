// Projects whose variables would take the machine's memory, time or stack are
// refused with the variable named; every other project substitutes as before.
#include "core/model/datanodes.h"
#include "core/run/projectcontext.h"
#include "core/run/runlist.h"
#include "core/run/substitution.h"
#include "variablesbuilder.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString ref(const QString &name)
{
    return QStringLiteral("${") + name + u'}';
}

QString v(int k)
{
    return QStringLiteral("V") + QString::number(k);
}

// V1 ... Vn, where Vk's value is made by `valueOf(k)`.
std::unique_ptr<DataNodes> chain(int n, const std::function<QString(int)> &valueOf)
{
    // Variables are added from V1 upwards, so Vk ends up as item k of the tree, counting from 1.
    // Callers rely on this when they later reach into a chain with Item(k).
    auto root = std::make_unique<DataNodes>();
    root->SetDataNodesType(dnsVariables);
    for (int k = 1; k <= n; ++k)
        root->Add(v(k))->Childs()->Add(valueOf(k));
    return root;
}

// The replacement exactly as written down, without any of the bookkeeping
// that makes it fast: the flags live in `busy`, the nested call recurses.
QString plainSubstitution(const QString &text, const DataNodes &variables, QList<bool> &busy)
{
    // The text is copied from left to right: `last` marks the first character not yet copied, `p`
    // the next "${". Whatever lies between them is literal text.
    QString result;
    qsizetype last = 0;
    qsizetype p = text.indexOf(QLatin1String("${"));
    while (p >= 0) {
        // The test on `p > last` also keeps at(p - 1) from reading before the text when the
        // reference stands at its very start. In "$$${A}" the "${" is found at 2, so one "$" is
        // copied, then a literal "${", and the scan goes on behind it: the result is "$${A}".
        if (p > last && text.at(p - 1) == u'$') { // "$${" is a literal "${"
            result += text.mid(last, p - 1 - last) + QStringLiteral("${");
            last = p + 2;
            p = text.indexOf(QLatin1String("${"), last);
            continue;
        }
        result += text.mid(last, p - last);
        // The name ends at the first "}", so references inside a name are not expanded: "${a${b}}"
        // looks up "a${b" and leaves the last "}" as literal text.
        const qsizetype e = text.indexOf(u'}', p + 2);
        // A reference that is not closed is no reference: the rest is copied with its "${".
        if (e < 0)
            return result + text.mid(p);
        const DataNode *match =
            modMain::ActiveVariableNamed(&variables, text.mid(p + 2, e - p - 2));
        // A variable met again while its own value is being expanded adds nothing, which is what
        // ends a cycle. With A = "x${A}" the text "${A}" gives "x". Index() counts from 1, hence
        // the - 1; `busy` needs one flag for each variable of the tree.
        if (match && !busy.at(match->Index() - 1)) {
            for (const DataNodePtr &value : *match->Childs()) {
                if (value->Active()) {
                    // The flag is up just for the nested call. It has to come down again, or the
                    // second half of "${A}${A}" would be taken for a cycle and vanish.
                    busy[match->Index() - 1] = true;
                    result += plainSubstitution(value->Value(), variables, busy);
                    busy[match->Index() - 1] = false;
                    // The first active value counts, and later ones are not looked at.
                    break;
                }
            }
        }
        // The reference is skipped whether or not it gave a text, so unknown, busy and valueless
        // variables are replaced by nothing.
        last = e + 1;
        p = text.indexOf(QLatin1String("${"), last);
    }
    return result + text.mid(last);
}

// A text of literal pieces and references to the names of `names`.
QString randomText(QRandomGenerator &random, const QStringList &names)
{
    // The loose pieces combine with their neighbours into the awkward cases: "$" before "${A}"
    // makes the escape "$${A}", a lone "${" swallows what follows up to the next "}", or stays
    // open to the end.
    const QStringList pieces = {"x", "-", " ", "}", "$", "${", "${nosuch}", "${}"};
    QString text;
    // Gives 0 to 5 pieces, so the empty text is tried as well.
    const int count = random.bounded(6);
    for (int i = 0; i < count; ++i) {
        if (random.bounded(2))
            text += QStringLiteral("${") + names.at(random.bounded(names.size())) + u'}';
        else
            text += pieces.at(random.bounded(pieces.size()));
    }
    return text;
}

} // namespace

// The data-driven pairs pin both sides of the limits, the random test compares Substitution with
// plainSubstitution, and the last tests check what a refusal means for later texts and for a whole
// RunList.
class TestSubstitutionLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data();
    void refused();
    void withinTheLimits_data();
    void withinTheLimits();
    void sameResultsAsThePlainReplacement();
    void refusalStaysForTheRestOfTheRun();
    void runListRefusedAsAWhole();
    void runsTextsTogetherAreLimited();
};

// In the first row Vk is 2^(28-k) characters long. V8, at 2^20 = 1048576, still fits; it is the
// second ${V8} inside V7 that goes over. The error therefore names the reference being inserted,
// not the variable whose value grew too long.
void TestSubstitutionLimits::refused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("error");

    // Each variable refers to the next one twice: the text doubles at every
    // level, 2^27 characters at the top.
    QTest::newRow("doubling") << 28 << "doubling"
                              << "${V8}: the text would be longer than 1048576 characters";
    // With 200 levels the full length would be 2^199, more than a 64-bit count can hold, so the
    // limit has to strike during the expansion and not on a total worked out afterwards.
    QTest::newRow("doubling far beyond") << 200 << "doubling"
                                         << "the text would be longer than 1048576 characters";
    // The expansion recurses once per level.
    QTest::newRow("chain of 60,000") << 60000 << "chain"
                                     << "${V257}: variables are nested more than 256 deep";
    // One level more than the "chain of 256" row in withinTheLimits_data, which must pass: the two
    // rows fix the exact boundary.
    QTest::newRow("chain one too deep") << 257 << "chain"
                                        << "${V257}: variables are nested more than 256 deep";
    // Two ways from each level to the next and a way back to the top: every
    // value meets the busy V1, so nothing can be worked out once for all.
    QTest::newRow("diamonds with a cycle") << 40 << "diamonds"
                                           << "variables are expanded more than 250000 times";
}

// `shape` chooses the tree and `error` is looked for as a part of the message, so a row may leave
// out which variable is named.
void TestSubstitutionLimits::refused()
{
    QFETCH(int, count);
    QFETCH(QString, shape);
    QFETCH(QString, error);
    std::unique_ptr<DataNodes> root;
    if (shape == u"doubling")
        root = chain(count,
                     [count](int k) { return k == count ? u"x"_qs : ref(v(k + 1)).repeated(2); });
    else if (shape == u"chain")
        root = chain(count, [count](int k) { return k == count ? u"end"_qs : ref(v(k + 1)); });
    else
        root = chain(count, [count](int k) {
            // Vk leads to the next level directly and through a second variable with "b" added to
            // its name; the last level leads back to V1.
            return k == count ? ref(v(1)) : ref(v(k + 1)) + u'|' + ref(v(k + 1) + u"b");
        });
    // These are the second ways: V2b refers to V2, V3b to V3 and so on. The number of expansions
    // doubles at each level, while the nesting stays below 80 for 40 levels, so it is the count of
    // expansions that is refused and not the depth.
    if (shape == u"diamonds") {
        for (int k = 2; k <= count; ++k)
            root->Add(v(k) + u"b")->Childs()->Add(ref(v(k)));
    }
    Substitution substitution(root.get());
    // The literal "-o " comes before the reference that fails, so the check for an empty text
    // below also shows that no half-finished text is handed out.
    const Substitution::Result result = substitution.expand(QStringLiteral("-o ${V1}"));
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
    QCOMPARE(result.text, QString());
    // A refusal leaves the nested expansions early; the count of those under way must still return
    // to zero.
    QCOMPARE(modMain::ExpandingCount(), 0);
    // The plain function gives the empty text then.
    QCOMPARE(modMain::SubstituteVariables(QStringLiteral("-o ${V1}"), root.get()), QString());
}

void TestSubstitutionLimits::withinTheLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("result");

    // V21 is "x" and each level up doubles it, so V1 has 2^20 characters: exactly the limit, which
    // is still allowed.
    QTest::newRow("doubling up to 1 MiB") << 21 << "doubling" << QString(1 << 20, u'x');
    QTest::newRow("chain of 256") << 256 << "chain"
                                  << "end";
    // The busy V1 closes every way to the empty text: the same result as an
    // expansion that follows every reference, without its 2^40 steps.
    QTest::newRow("doubling in a cycle") << 40 << "doubling cycle"
                                         << "";
    // V200 refers to the busy V1 and becomes empty, and that emptiness passes up through V199 to
    // V1. 200 levels stay below the depth limit, so a cycle alone is no error.
    QTest::newRow("chain in a cycle") << 200 << "chain cycle"
                                      << "";
}

void TestSubstitutionLimits::withinTheLimits()
{
    QFETCH(int, count);
    QFETCH(QString, shape);
    QFETCH(QString, result);
    // The start of `shape` chooses how a level refers to the next, its end whether the last
    // variable closes the cycle or holds plain text.
    const bool cycle = shape.endsWith(u"cycle");
    const QString end = cycle ? ref(v(1)) : QStringLiteral("x");
    std::unique_ptr<DataNodes> root;
    if (shape.startsWith(u"doubling"))
        root = chain(count, [&](int k) { return k == count ? end : ref(v(k + 1)).repeated(2); });
    else
        root = chain(count,
                     [&](int k) { return k == count ? (cycle ? end : u"end"_qs) : ref(v(k + 1)); });
    Substitution substitution(root.get());
    const Substitution::Result expanded = substitution.expand(QStringLiteral("${V1}"));
    QVERIFY2(expanded.ok(), qPrintable(expanded.error));
    QCOMPARE(expanded.text, result);
    QCOMPARE(modMain::ExpandingCount(), 0);
}

// What is worked out once and reused must never change a result: cycles,
// variables of the same name, inactive ones, several references to one
// variable from different depths, one Substitution for many texts.
void TestSubstitutionLimits::sameResultsAsThePlainReplacement()
{
    // The fixed seed makes a failing round come back on the next run.
    QRandomGenerator random(20261218);
    // Up to eight variables share seven names, so duplicates are common, and "A" beside "a" brings
    // in names that differ in case. Both sides look names up with the same function when
    // plainSubstitution is compared, so this checks the replacement and not the lookup itself.
    const QStringList names = {"A", "a", "B", "C", "D", "E", "F"};
    for (int round = 0; round < 3000; ++round) {
        DataNodes variables;
        variables.SetDataNodesType(dnsVariables);
        const int count = 1 + random.bounded(8);
        for (int k = 0; k < count; ++k) {
            DataNode *variable = variables.Add(names.at(random.bounded(names.size())));
            // Zero to two values; a variable without values must give the empty text.
            const int values = random.bounded(3);
            for (int v = 0; v < values; ++v)
                variable->Childs()->Add(randomText(random, names));
            // Item() counts from 1, so this switches off the last value. If it was the only one,
            // the variable has no active value left; with two, the first still supplies the text.
            if (values > 0 && random.bounded(4) == 0)
                variable->Childs()->Item(values)->SetActive(false);
            variable->SetActive(random.bounded(5) != 0);
        }
        // One object serves four texts, so whatever it keeps from an earlier text is put to use in
        // the later ones.
        Substitution substitution(&variables);
        for (int t = 0; t < 4; ++t) {
            const QString text = randomText(random, names);
            // One cleared flag per variable, as plainSubstitution indexes the list by the
            // variable's position.
            QList<bool> busy(variables.Count(), false);
            const QString expected = plainSubstitution(text, variables, busy);
            const Substitution::Result result = substitution.expand(text);
            // No limit may strike here. A text holds at most 5 references and at most 7 names can
            // be nested, so following them all takes no more than 5 + 25 + ... + 5^7 = 97655
            // expansions, below the 250000 allowed.
            QVERIFY2(result.ok(), qPrintable(result.error));
            if (result.text != expected) {
                // A bare comparison would not show the variables that led to the difference. They
                // are written as name=value,value,| with "-" before an inactive variable and "!"
                // before an inactive value.
                QString shape;
                for (const DataNodePtr &v : variables) {
                    shape += (v->Active() ? QString() : QStringLiteral("-")) + v->Value() + u'=';
                    for (const DataNodePtr &value : *v->Childs())
                        shape += (value->Active() ? QString() : QStringLiteral("!")) +
                                 value->Value() + u',';
                    shape += u'|';
                }
                QFAIL(qPrintable(QStringLiteral("%1 with %2: %3 instead of %4")
                                     .arg(text, shape, result.text, expected)));
            }
        }
        QCOMPARE(modMain::ExpandingCount(), 0);
    }
}

void TestSubstitutionLimits::refusalStaysForTheRestOfTheRun()
{
    const auto root = makeVariables(QStringLiteral("A=a|BIG=${BIG2}${BIG2}"));
    // Half the limit plus one is 524289 characters: a single ${BIG2} fits, but the two in BIG make
    // 1048578.
    root->Add(QStringLiteral("BIG2"))
        ->Childs()
        ->Add(QString(Substitution::MaxTextLength / 2 + 1, u'x'));
    Substitution substitution(root.get());
    QCOMPARE(substitution.expand(QStringLiteral("${A}")).text, QStringLiteral("a"));
    const QString error = substitution.expand(QStringLiteral("${BIG}")).error;
    QVERIFY2(error.startsWith(QStringLiteral("${BIG2}: the text would be longer")),
             qPrintable(error));
    // A was expanded without trouble before the refusal. Now it gives the first error again, so a
    // caller that checks a later text still learns which variable was to blame.
    QCOMPARE(substitution.expand(QStringLiteral("${A}")).error, error);
    QCOMPARE(substitution.firstError(), error);
}

void TestSubstitutionLimits::runListRefusedAsAWhole()
{
    const auto variables = chain(300, [](int k) { return k == 300 ? u"end"_qs : ref(v(k + 1)); });
    DataNodes compilers;
    compilers.SetDataNodesType(dnsCompilers);
    // This entry uses no variable and would be fine alone; it must be missing from the result all
    // the same.
    compilers.Add(QStringLiteral("echo"))->Childs()->Add(QStringLiteral("fine"));
    compilers.Add(QStringLiteral("echo"))->Childs()->Add(QStringLiteral("${V1}"));
    const RunList::Built built =
        RunList::substituted(&compilers, variables.get(), ProjectContext());
    QVERIFY(!built.ok());
    QCOMPARE(built.error, QStringLiteral("${V257}: variables are nested more than 256 deep"));
    QVERIFY(built.entries.isEmpty());

    // V300 now ends in the project's name, and V100 jumps straight to V300. The nesting is V1 to
    // V100 and then V300, 101 deep, so the same list passes. The earlier refusal must not carry
    // over to this new run.
    variables->Item(300)->Childs()->Item(1)->SetValue(QStringLiteral("${PROJECT_NAME}"));
    variables->Item(100)->Childs()->Item(1)->SetValue(QStringLiteral("${V300}"));
    const RunList::Built fine = RunList::substituted(&compilers, variables.get(),
                                                     ProjectContext(QStringLiteral("/p/x.kst")));
    QVERIFY2(fine.ok(), qPrintable(fine.error));
    QCOMPARE(fine.entries.size(), 2);
    QCOMPARE(fine.entries.at(1).JoinedText(), QStringLiteral("echo x"));
}

// Many entries that each stay below the limit of one text.
void TestSubstitutionLimits::runsTextsTogetherAreLimited()
{
    const auto variables = makeVariables(QString());
    variables->Add(QStringLiteral("HALF"))
        ->Childs()
        ->Add(QString(Substitution::MaxTextLength / 2, u'x'));
    DataNodes compilers;
    compilers.SetDataNodesType(dnsCompilers);
    // Each entry is 524288 characters. 2 * 67108864 / 1048576 + 1 gives 129 entries, 67633152
    // characters together and so just over the limit, although no single text is too long.
    const qsizetype entries = 2 * Substitution::MaxRunLength / Substitution::MaxTextLength + 1;
    for (qsizetype k = 0; k < entries; ++k)
        compilers.Add(QStringLiteral("${HALF}"));
    const RunList::Built built =
        RunList::substituted(&compilers, variables.get(), ProjectContext());
    QCOMPARE(built.error, QStringLiteral("${HALF}: the run's texts would be longer than 67108864 "
                                         "characters in all"));
    // Two of the 129 entries go; the remaining 127 come to 66584576 characters, which is below the
    // limit of the run.
    compilers.Remove(1);
    compilers.Remove(1);
    QVERIFY(RunList::substituted(&compilers, variables.get(), ProjectContext()).ok());
}

QTEST_GUILESS_MAIN(TestSubstitutionLimits)
#include "test_substitutionlimits.moc"
