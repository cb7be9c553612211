#include "models/prompt_draft.h"

#include <QtTest>

class TestPromptDraft : public QObject
{
    Q_OBJECT

private slots:
    void trimming_data();
    void trimming();
    void blank_data();
    void blank();
    void tags_data();
    void tags();
    void newPrompt();
    void editKeepsIdentityAndStampsUpdate();
    void editSplitsATagWithAComma();
};

void TestPromptDraft::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    QTest::newRow("blanks") << "  Hello  " << "Hello";
    QTest::newRow("tabs and line breaks") << "\t\r\n Hello \n" << "Hello";
    QTest::newRow("inside kept") << " a  b\nc " << "a  b\nc";
    QTest::newRow("ideographic space, NBSP, NEL, line separator")
        << QString("\u3000\u00A0\u0085Hi\u2028\u2029") << "Hi";
    QTest::newRow("byte-order mark") << QString("\uFEFFHi\uFEFF") << "Hi";
    QTest::newRow("zero-width space is no white space")
        << QString("\u200BHi\u200B") << QString("\u200BHi\u200B");
    QTest::newRow("only white space") << QString(" \u3000\uFEFF\t") << "";
}

void TestPromptDraft::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(PromptDraft::trimmed(text), result);
}

void TestPromptDraft::blank_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("titleValid");
    QTest::addColumn<bool>("contentValid");

    QTest::newRow("both filled") << "T" << "C" << true << true;
    QTest::newRow("title of blanks") << "   " << "C" << false << true;
    QTest::newRow("both empty") << "" << "" << false << false;
    QTest::newRow("content of ideographic spaces") << "T" << QString("\u3000\n") << true << false;
}

void TestPromptDraft::blank()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    const PromptDraft draft(title, content, QString());
    QTEST(draft.titleValid(), "titleValid");
    QTEST(draft.contentValid(), "contentValid");
    QCOMPARE(draft.isValid(), draft.titleValid() && draft.contentValid());
}

void TestPromptDraft::tags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");

    QTest::newRow("repeats and empty pieces") << "a, b,,a , c" << QStringList{"a", "b", "c"};
    QTest::newRow("case-sensitive") << "AI, ai" << QStringList{"AI", "ai"};
    QTest::newRow("blanks and commas only") << " , ,, " << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("full-width comma is an ordinary character")
        << QString("a\uFF0Cb\uFF0Cc") << QStringList{QString("a\uFF0Cb\uFF0Cc")};
    QTest::newRow("pieces trimmed of all white space")
        << QString("\u3000x\u3000,\tx") << QStringList{"x"};
}

void TestPromptDraft::tags()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tags);
    QCOMPARE(PromptDraft::parseTags(text), tags);
}

void TestPromptDraft::newPrompt()
{
    const Timestamp later(2'000'000'000'000'123, false);
    const Prompt prompt = PromptDraft("  Hello  ", "\n body {x} \n", "b, a, b")
                              .toNewPrompt([&] { return later; });
    QCOMPARE(prompt.title(), "Hello");
    QCOMPARE(prompt.content(), "body {x}");
    QCOMPARE(prompt.tags(), (QStringList{"b", "a"}));
    QCOMPARE(prompt.updatedAt(), later);
    QVERIFY(!prompt.favorite());
    QCOMPARE(prompt.id().size(), 36);
    QVERIFY(!prompt.createdAt().isUtc());
    QVERIFY(prompt.id() != PromptDraft("T", "C", "").toNewPrompt().id());
}

void TestPromptDraft::editKeepsIdentityAndStampsUpdate()
{
    const Timestamp created(1'700'000'000'000'001, true);
    const Timestamp saved(1'800'000'000'000'002, false);
    Prompt::Changes fields;
    fields.id = QStringLiteral("my-id");
    fields.title = QStringLiteral("Title");
    fields.content = QStringLiteral("Content");
    fields.tags = QStringList{"work", "AI"};
    fields.createdAt = created;
    fields.favorite = true;
    const Prompt initial = Prompt().copyWith(fields);

    const PromptDraft draft = PromptDraft::fromPrompt(initial);
    QCOMPARE(draft.tags(), "work, AI");
    const Prompt edited = draft.toEditedPrompt(initial, [&] { return saved; });
    QCOMPARE(edited.id(), "my-id");
    QCOMPARE(edited.title(), "Title");
    QCOMPARE(edited.content(), "Content");
    QCOMPARE(edited.tags(), initial.tags());
    QCOMPARE(edited.createdAt(), created);
    QVERIFY(edited.favorite());
    QCOMPARE(edited.updatedAt(), saved);
}

void TestPromptDraft::editSplitsATagWithAComma()
{
    Prompt::Changes fields;
    fields.id = QStringLiteral("x");
    fields.tags = QStringList{"a,b", "c"};
    const Prompt initial = Prompt().copyWith(fields);
    const Prompt edited = PromptDraft::fromPrompt(initial).toEditedPrompt(initial);
    QCOMPARE(edited.tags(), (QStringList{"a", "b", "c"}));
}

QTEST_GUILESS_MAIN(TestPromptDraft)
#include "tst_prompt_draft.moc"
