/*
 * Checks how ${NAME} references in a text are replaced by the values of variables, mostly through
 * one table of cases. A row gives its variables in a short notation that makeVariables() turns
 * into a tree: "|" separates variables, "=" precedes the values and "," separates them, while a
 * leading "-" makes a variable inactive and "!" a value. After the substitutions the tests also
 * require ExpandingCount() to be 0, so that no variable stays marked as being expanded.
 */
#include "core/run/substitution.h"
#include "variablesbuilder.h"

#include <QTest>

class TestSubstitution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void substitute_data();
    void substitute();
    void noVariablesRoot();
    void expandingArrayEmptyBetweenCalls();
};

void TestSubstitution::substitute_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("variables");
    QTest::addColumn<QString>("result");

    const QString file1 = QStringLiteral("FILE1=C:\\work\\demo");
    const QString demo = QStringLiteral("C:\\work\\demo");
    // Two variables that refer to each other, used from both ends below.
    const QString ab = QStringLiteral("A=x${B}y|B=[${A}]");

    QTest::newRow("no reference") << "abc" << file1 << "abc";
    QTest::newRow("empty") << "" << file1 << "";
    QTest::newRow("reference") << "${FILE1}" << file1 << demo;
    QTest::newRow("name ignores case") << "${file1}" << file1 << demo;
    QTest::newRow("in text") << "-o ${FILE1}.out" << file1 << "-o " + demo + ".out";
    // Without a closing brace there is no reference, and the text stays as it is, unlike an
    // unknown name, which is replaced by nothing.
    QTest::newRow("no closing brace") << "${FILE1" << file1 << "${FILE1";
    QTest::newRow("no closing brace inside") << "x ${FILE1 y" << file1 << "x ${FILE1 y";
    QTest::newRow("stray braces") << "a}b${FILE1}c}" << file1 << "a}b" + demo + "c}";
    QTest::newRow("escaped reference") << "$${FILE1}" << file1 << "${FILE1}";
    QTest::newRow("shell's own expansion") << "echo $${#p}" << file1 << "echo ${#p}";
    QTest::newRow("escape, then a reference") << "$${x}${FILE1}" << file1 << "${x}" + demo;
    // Only the last two dollars form the escape "$${", which yields "${"; the first is ordinary
    // text, giving "$${FILE1}".
    QTest::newRow("a dollar before the escape") << "$$${FILE1}" << file1 << "$${FILE1}";
    QTest::newRow("escape without a closing brace") << "a$${b" << file1 << "a${b";
    // The escape is resolved once, while the value is expanded. The resulting "${FILE1}" is not
    // expanded in turn.
    QTest::newRow("escape inside a value") << "${V}"
                                           << "V=$${FILE1}"
                                           << "${FILE1}";
    QTest::newRow("dollar after a reference") << "${FILE1}$x" << file1 << demo + "$x";
    QTest::newRow("twice") << "${FILE1}${FILE1}" << file1 << demo + demo;
    QTest::newRow("unknown name") << "${NOSUCH}" << file1 << "";
    QTest::newRow("empty name") << "${}" << file1 << "";
    QTest::newRow("blank is part of the name") << "${ FILE1}" << file1 << "";
    QTest::newRow("inactive variable") << "${FILE1}"
                                       << "-" + file1 << "";
    // Names are compared without regard to case, so file1 and FILE1 are the same name and the
    // earlier entry is used.
    QTest::newRow("first active match wins") << "${FILE1}"
                                             << "file1=X|" + file1 << "X";
    QTest::newRow("no active value") << "${FILE1}"
                                     << "FILE1=!C:\\work\\demo"
                                     << "";
    // A variable that is being expanded yields nothing when it is met again, so only the text
    // around the inner reference remains.
    QTest::newRow("refers to itself") << "${A}" << file1 + "|A=<${A}>"
                                      << "<>";
    // A gives x, then B gives "[", nothing for the busy A, and "]", then y: "x[]y". Starting from
    // B, the same rule leaves "[xy]".
    QTest::newRow("cycle through two") << "${A}" << ab << "x[]y";
    QTest::newRow("cycle from the other end") << "${B}" << ab << "[xy]";
    // The value "${" and the following "X}" only look like a reference once they are joined, and
    // must not be looked up as one.
    QTest::newRow("inserted text not scanned again") << "${V}X}"
                                                     << "V=${"
                                                     << "${X}";
    // The name ends at the first closing brace, so the unknown "A${B" is replaced by nothing and
    // the second brace stays.
    QTest::newRow("name holding ${") << "${A${B}}" << file1 << "}";

    QTest::newRow("inactive earlier match skipped") << "${FILE1}"
                                                    << "-FILE1=old|file1=new"
                                                    << "new";
    QTest::newRow("first active value") << "${V}"
                                        << "V=!a,b"
                                        << "b";
    QTest::newRow("variable without values") << "<${V}>"
                                             << "V"
                                             << "<>";
    // Needs real case folding: lower-casing would turn Σ into σ but leave ς as it is, and the two
    // would not match.
    QTest::newRow("case folding beyond A-Z") << "${ÄRGER}/${Σ}"
                                             << "ärger=1|ς=2"
                                             << "1/2";
    // Blanks and dollars belong to the name, on both sides of the comparison.
    QTest::newRow("name with blank and dollar") << "${ a$b }"
                                                << " a$b =v"
                                                << "v";
    QTest::newRow("nested chain") << "${A}"
                                  << "A=a${B}|B=b${C}|C=c"
                                  << "abc";
    QTest::newRow("cycle through three") << "${A}"
                                         << "A=a${B}|B=b${C}|C=c${A}"
                                         << "abc";
    // A repeated reference is not a cycle: the mark on B has to be cleared after its first
    // expansion, or the second would come out empty.
    QTest::newRow("same variable twice in a value") << "${A}"
                                                    << "A=${B}${B}|B=b"
                                                    << "bb";
    QTest::newRow("no variables") << "x${A}y"
                                  << ""
                                  << "xy";
}

void TestSubstitution::substitute()
{
    QFETCH(QString, text);
    QFETCH(QString, variables);
    QFETCH(QString, result);
    const auto root = makeVariables(variables);
    QCOMPARE(modMain::SubstituteVariables(text, root.get()), result);
    QCOMPARE(modMain::ExpandingCount(), 0);
}

// With no tree at all, references vanish like unknown names, and the unclosed "${" is still kept
// as text.
void TestSubstitution::noVariablesRoot()
{
    QCOMPARE(modMain::SubstituteVariables(QStringLiteral("a${B}c${"), nullptr),
             QStringLiteral("ac${"));
    QCOMPARE(modMain::ExpandingCount(), 0);
}

// Busy flags left set by one call would hide variables from the next.
void TestSubstitution::expandingArrayEmptyBetweenCalls()
{
    const auto root = makeVariables(QStringLiteral("A=<${A}>|B=${A}"));
    // B leads to A, and A to itself, so each round marks variables on two levels. The same result
    // in later rounds shows that the marks were removed.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(modMain::SubstituteVariables(QStringLiteral("${B}"), root.get()),
                 QStringLiteral("<>"));
        QCOMPARE(modMain::ExpandingCount(), 0);
    }
    // A variable added after earlier calls must be found too; C leads through B to A and gives the
    // same "<>".
    root->Add(QStringLiteral("C"))->Childs()->Add(QStringLiteral("${B}"));
    QCOMPARE(modMain::SubstituteVariables(QStringLiteral("${C}"), root.get()),
             QStringLiteral("<>"));
    QCOMPARE(modMain::ExpandingCount(), 0);
}

QTEST_GUILESS_MAIN(TestSubstitution)
#include "test_substitution.moc"
