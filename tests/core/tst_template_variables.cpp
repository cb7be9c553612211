#include "models/template_variables.h"

#include <QtTest>

using Values = QList<std::pair<QString, QString>>;

class TestTemplateVariables : public QObject
{
    Q_OBJECT

private slots:
    void extract_data();
    void extract();
    void fill_data();
    void fill();
};

void TestTemplateVariables::extract_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("no placeholder") << "plain text" << QStringList();
    QTest::newRow("first appearance, once each")
        << "Write a {length} summary of {topic}; keep {topic} in the title"
        << QStringList{"length", "topic"};
    QTest::newRow("inner pair of braces") << "{{name}}" << QStringList{"name"};
    QTest::newRow("nested start fails, inner matches") << "{a{b}}" << QStringList{"b"};
    QTest::newRow("case-sensitive") << "{Topic} and {topic}" << QStringList{"Topic", "topic"};
    QTest::newRow("hyphen, underscore, digits")
        << "{target-language} {x_1} {9}" << QStringList{"target-language", "x_1", "9"};
    QTest::newRow("not names") << "{ topic } {} {x y} {名字} {é} {a.b}" << QStringList();
    QTest::newRow("adjacent") << "{a}{b}{a}" << QStringList{"a", "b"};
    QTest::newRow("across a line break is no placeholder") << "{a\n}" << QStringList();
}

void TestTemplateVariables::extract()
{
    QFETCH(QString, content);
    QFETCH(QStringList, names);
    QCOMPARE(extractVariables(content), names);
}

void TestTemplateVariables::fill_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("result");

    QTest::newRow("every occurrence")
        << "{topic}: about {topic}" << Values{{"topic", "cats"}} << "cats: about cats";
    QTest::newRow("verbatim, blanks and braces kept")
        << "[{a}]" << Values{{"a", "  {x} "}} << "[  {x} ]";
    QTest::newRow("later placeholder inside a value is replaced")
        << "{a} {b}" << Values{{"a", "{b}"}, {"b", "B"}} << "B B";
    QTest::newRow("earlier placeholder inside a value stays")
        << "{a} {b}" << Values{{"a", "A"}, {"b", "{a}"}} << "A {a}";
    QTest::newRow("case-sensitive names")
        << "{Topic}/{topic}" << Values{{"Topic", "T"}, {"topic", "t"}} << "T/t";
    QTest::newRow("non-names untouched")
        << "{ a } {} {a}" << Values{{"a", "x"}} << "{ a } {} x";
    QTest::newRow("value with its own placeholder is not rescanned")
        << "{a}" << Values{{"a", "{a}{a}"}} << "{a}{a}";
    QTest::newRow("inner pair") << "{{name}}" << Values{{"name", "N"}} << "{N}";
}

void TestTemplateVariables::fill()
{
    QFETCH(QString, content);
    QFETCH(Values, values);
    QFETCH(QString, result);
    QCOMPARE(fillVariables(content, values), result);
}

QTEST_GUILESS_MAIN(TestTemplateVariables)
#include "tst_template_variables.moc"
