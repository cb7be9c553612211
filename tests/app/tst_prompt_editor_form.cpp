#include "prompt_editor_form.h"

#include <QSignalSpy>
#include <QtTest>

// The editor's form: validation on confirm only, the result prompt and the event properties.
class TestPromptEditorForm : public QObject
{
    Q_OBJECT

private slots:
    void validatesOnConfirmOnly_data();
    void validatesOnConfirmOnly();
    void newPromptAndItsEventProperties();
    void editKeepsIdentityAndReportsThePromptId();
    void beginStartsAfresh();
    void settersSignalOnlyChanges();
};

namespace {

const Timestamp created(1'700'000'000'000'000, false);
const Timestamp later(1'800'000'000'123'456, false);

Prompt favourite()
{
    return Prompt(QStringLiteral("p-1"), QStringLiteral("Review"), QStringLiteral("Check {code}"),
                  {QStringLiteral("work"), QStringLiteral("a,b")}, created, std::nullopt, true);
}

} // namespace

void TestPromptEditorForm::validatesOnConfirmOnly_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("titleInvalid");
    QTest::addColumn<bool>("contentInvalid");

    QTest::newRow("both filled") << "T" << "C" << false << false;
    QTest::newRow("title of blanks") << "   " << "C" << true << false;
    QTest::newRow("both empty: both messages") << "" << "" << true << true;
    QTest::newRow("content of white space and BOM") << "T" << QString("\u3000\n\uFEFF") << false << true;
}

void TestPromptEditorForm::validatesOnConfirmOnly()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    PromptEditorForm form;
    form.begin();
    QSignalSpy confirmed(&form, &PromptEditorForm::confirmed);
    form.setTitle(title);
    form.setContent(content);
    QVERIFY(!form.titleInvalid() && !form.contentInvalid()); // typing validates nothing
    const bool ok = form.confirm();
    QTEST(form.titleInvalid(), "titleInvalid");
    QTEST(form.contentInvalid(), "contentInvalid");
    QCOMPARE(ok, !form.titleInvalid() && !form.contentInvalid());
    QCOMPARE(confirmed.count(), ok ? 1 : 0);
    QCOMPARE(form.result().isValid(), ok);
    // A message stays while typing, until the next confirm.
    form.setTitle(QStringLiteral("fixed"));
    QTEST(form.titleInvalid(), "titleInvalid");
}

void TestPromptEditorForm::newPromptAndItsEventProperties()
{
    PromptEditorForm form;
    form.setClock([] { return later; });
    form.begin(QVariant()); // null from QML: new mode
    QVERIFY(!form.editMode());
    QCOMPARE(form.confirmedEvent(), "new_prompt_created");
    QCOMPARE(form.cancelledEvent(), "new_prompt_cancelled");
    form.setTitle(QStringLiteral("  Hello  "));
    form.setContent(QStringLiteral("\nSay hi 😀 to {name}\n"));
    form.setTags(QStringLiteral("a, b,,a , c"));
    QVERIFY(form.confirm());

    const Prompt prompt = form.result().value<Prompt>();
    QVERIFY(!prompt.id().isEmpty());
    QCOMPARE(prompt.title(), "Hello");
    QCOMPARE(prompt.content(), "Say hi 😀 to {name}");
    QCOMPARE(prompt.tags(), QStringList({"a", "b", "c"}));
    QCOMPARE(prompt.updatedAt(), later);
    QVERIFY(!prompt.favorite());
    const QVariantMap expected{{"title_length", 9}, {"content_length", 21}, {"tags_count", 3}};
    QCOMPARE(form.eventProperties(), expected);
}

void TestPromptEditorForm::editKeepsIdentityAndReportsThePromptId()
{
    PromptEditorForm form;
    form.setClock([] { return later; });
    form.begin(QVariant::fromValue(favourite()));
    QVERIFY(form.editMode());
    QCOMPARE(form.confirmedEvent(), "prompt_edited");
    QCOMPARE(form.cancelledEvent(), "prompt_edit_cancelled");
    QCOMPARE(form.title(), "Review");
    QCOMPARE(form.content(), "Check {code}");
    QCOMPARE(form.tags(), "work, a,b"); // the tag with a comma shows as typed ...
    QVERIFY(form.confirm());

    const Prompt edited = form.result().value<Prompt>();
    const Prompt expected = favourite().copyWith(
        {.tags = QStringList{"work", "a", "b"}, .updatedAt = later}); // ... and saving splits it
    QCOMPARE(edited, expected);
    const QVariantMap properties{{"prompt_id", "p-1"}, {"title_length", 6},
                                 {"content_length", 12}, {"tags_count", 3}};
    QCOMPARE(form.eventProperties(), properties);
}

void TestPromptEditorForm::beginStartsAfresh()
{
    PromptEditorForm form;
    form.begin(QVariant::fromValue(favourite()));
    form.setTitle(QString());
    QVERIFY(!form.confirm());
    QVERIFY(form.titleInvalid());

    form.begin(); // the next opening, in new mode
    QVERIFY(!form.editMode());
    QVERIFY(!form.titleInvalid() && !form.contentInvalid());
    QCOMPARE(form.title(), QString());
    QCOMPARE(form.tags(), QString());
    QVERIFY(!form.result().isValid());
    QVERIFY(form.eventProperties().isEmpty());
}

void TestPromptEditorForm::settersSignalOnlyChanges()
{
    PromptEditorForm form;
    QSignalSpy title(&form, &PromptEditorForm::titleChanged);
    QSignalSpy content(&form, &PromptEditorForm::contentChanged);
    QSignalSpy tags(&form, &PromptEditorForm::tagsChanged);
    for (int i = 0; i < 2; ++i) {
        form.setTitle(QStringLiteral("t"));
        form.setContent(QStringLiteral("c"));
        form.setTags(QStringLiteral("x"));
    }
    QCOMPARE(title.count(), 1);
    QCOMPARE(content.count(), 1);
    QCOMPARE(tags.count(), 1);
}

QTEST_GUILESS_MAIN(TestPromptEditorForm)

#include "tst_prompt_editor_form.moc"
