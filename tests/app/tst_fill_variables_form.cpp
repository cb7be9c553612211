#include "fill_variables_form.h"

#include <QSignalSpy>
#include <QtTest>

// The fill-in dialog's form: one value per variable, empty values blocked, values verbatim.
class TestFillVariablesForm : public QObject
{
    Q_OBJECT

private slots:
    void variablesInOrderOfFirstAppearance();
    void emptyValuesAreMarkedUntilTheNextGenerate();
    void fills_data();
    void fills();
    void beginForgetsTheLastOpening();
};

void TestFillVariablesForm::variablesInOrderOfFirstAppearance()
{
    FillVariablesForm form;
    form.begin(QStringLiteral("{Topic} {topic} {x}{Topic} {名字} { a } {} {x y}"));
    QCOMPARE(form.variables(), QStringList({"Topic", "topic", "x"}));
    form.begin(QStringLiteral("{名字} { a } {}"));
    QVERIFY(form.variables().isEmpty());
}

void TestFillVariablesForm::emptyValuesAreMarkedUntilTheNextGenerate()
{
    FillVariablesForm form;
    form.begin(QStringLiteral("{a} {b} {c}"));
    QSignalSpy validated(&form, &FillVariablesForm::validated);
    form.setValue(QStringLiteral("b"), QStringLiteral("  ")); // blanks only are a value
    QVERIFY(!form.generate());
    QCOMPARE(form.invalidNames(), QStringList({"a", "c"}));
    QCOMPARE(validated.count(), 1);
    QVERIFY(form.result().isEmpty());

    form.setValue(QStringLiteral("a"), QStringLiteral("x"));
    QCOMPARE(form.invalidNames(), QStringList({"a", "c"})); // typing validates nothing
    form.setValue(QStringLiteral("c"), QStringLiteral("y"));
    QVERIFY(form.generate());
    QVERIFY(form.invalidNames().isEmpty());
    QCOMPARE(form.result(), "x    y");
}

void TestFillVariablesForm::fills_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("values"); // one per variable, in list order
    QTest::addColumn<QString>("result");

    QTest::newRow("every occurrence") << "{t}: {t}!" << QStringList{"go"} << "go: go!";
    QTest::newRow("verbatim: braces, blanks, emoji, CJK")
        << "<{a}>" << QStringList{" {x} 😀 名字 "} << "< {x} 😀 名字 >";
    QTest::newRow("a later placeholder in a value is replaced")
        << "{a} {b}" << QStringList{"{b}", "B"} << "B B";
    QTest::newRow("an earlier placeholder in a value stays")
        << "{a} {b}" << QStringList{"A", "{a}"} << "A {a}";
    QTest::newRow("non-names untouched") << "{n} {名字} { n } {}" << QStringList{"v"}
                                         << "v {名字} { n } {}";
}

void TestFillVariablesForm::fills()
{
    QFETCH(QString, content);
    QFETCH(QStringList, values);
    FillVariablesForm form;
    form.begin(content);
    QCOMPARE(form.variables().size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        form.setValue(form.variables().at(i), values.at(i));
    form.setValue(QStringLiteral("unknown"), QStringLiteral("ignored"));
    QVERIFY(form.generate());
    QTEST(form.result(), "result");
}

void TestFillVariablesForm::beginForgetsTheLastOpening()
{
    FillVariablesForm form;
    form.begin(QStringLiteral("{a}"));
    QVERIFY(!form.generate());
    form.setValue(QStringLiteral("a"), QStringLiteral("v"));
    form.begin(QStringLiteral("{a}"));
    QCOMPARE(form.value(QStringLiteral("a")), QString());
    QVERIFY(form.invalidNames().isEmpty());
    QVERIFY(form.result().isEmpty());
}

QTEST_GUILESS_MAIN(TestFillVariablesForm)

#include "tst_fill_variables_form.moc"
