// The library's list in shared blocks: after any sequence of edits it reads like a plain list
// made by the same edits, and a copy taken before an edit keeps what it had.
#include "models/prompt_list.h"
#include "prompt_fixtures.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Fixtures;

class TestPromptList : public QObject
{
    Q_OBJECT

private slots:
    void readsLikeTheListItWasMadeFrom_data();
    void readsLikeTheListItWasMadeFrom();
    void randomEditsMatchAPlainList();
    void equalAcrossBlockLayouts();
};

namespace {

// Every way of reading the list agrees with the plain list.
void compareWith(const PromptList &list, const QList<Prompt> &expected, const QString &context)
{
    QVERIFY2(list.size() == expected.size(), qPrintable(context));
    qsizetype i = 0;
    for (const Prompt &prompt : list) {
        QVERIFY2(i < expected.size() && prompt == expected.at(i), qPrintable(context));
        ++i;
    }
    QVERIFY2(i == expected.size(), qPrintable(context));
    for (qsizetype j = 0; j < expected.size(); j += 97)
        QVERIFY2(list.at(j) == expected.at(j), qPrintable(context));
    QVERIFY2(list.toList() == expected, qPrintable(context));
    if (!expected.isEmpty()) {
        QVERIFY2(list.first() == expected.first() && list.last() == expected.last(), qPrintable(context));
        QVERIFY2(*(list.end() - 1) == expected.last(), qPrintable(context));
        QVERIFY2(list.mid(expected.size() - 3, 10) == expected.mid(expected.size() - 3, 10), qPrintable(context));
    }
}

} // namespace

void TestPromptList::readsLikeTheListItWasMadeFrom_data()
{
    QTest::addColumn<int>("count");
    for (const int count : {0, 1, int(PromptList::blockSize), int(PromptList::blockSize) + 1, 3 * int(PromptList::blockSize) + 5})
        QTest::addRow("%d prompts", count) << count;
}

void TestPromptList::readsLikeTheListItWasMadeFrom()
{
    QFETCH(int, count);
    const QList<Prompt> prompts = numbered(count);
    compareWith(PromptList(prompts), prompts, QStringLiteral("copied"));
    compareWith(PromptList(QList<Prompt>(prompts)), prompts, QStringLiteral("moved"));
    PromptList appended;
    for (const Prompt &prompt : prompts)
        appended.append(prompt);
    compareWith(appended, prompts, QStringLiteral("appended"));
}

// Inserts (which split blocks), removals (which empty them) and replacements anywhere, with
// copies taken along the way: each copy still reads as the list was when it was taken.
void TestPromptList::randomEditsMatchAPlainList()
{
    QRandomGenerator random(20261216);
    const qsizetype start = 3 * PromptList::blockSize;
    QList<Prompt> expected = numbered(int(start));
    PromptList list(expected);
    QList<std::pair<PromptList, QList<Prompt>>> copies;
    for (int step = 0; step < 6000; ++step) {
        const int action = random.bounded(10);
        const Prompt fresh = prompt(QStringLiteral("step %1").arg(step));
        if (action < 4 || expected.isEmpty()) {
            // Inserts cluster at the front half of the time, to grow one block past its split.
            const qsizetype at = random.bounded(2) ? random.bounded(8)
                                                   : random.bounded(expected.size() + 1);
            expected.insert(at, fresh);
            list.insert(at, fresh);
        } else if (action < 7) {
            const qsizetype at = random.bounded(expected.size());
            expected.removeAt(at);
            list.removeAt(at);
        } else {
            const qsizetype at = random.bounded(expected.size());
            expected.replace(at, fresh);
            list.replace(at, fresh);
        }
        if (step % 500 == 0)
            copies.append({list, expected});
    }
    compareWith(list, expected, QStringLiteral("after the edits"));
    for (const auto &[copy, asThen] : std::as_const(copies))
        compareWith(copy, asThen, QStringLiteral("a copy taken on the way"));

    // Emptied from the back, then from the front.
    list.remove(list.size() - 10, 10);
    expected.remove(expected.size() - 10, 10);
    compareWith(list, expected, QStringLiteral("last ten removed"));
    while (!expected.isEmpty()) {
        list.removeAt(0);
        expected.removeAt(0);
    }
    compareWith(list, expected, QStringLiteral("emptied"));
    list.append(prompt(QStringLiteral("again")));
    QCOMPARE(list.size(), 1);
}

void TestPromptList::equalAcrossBlockLayouts()
{
    const QList<Prompt> prompts = numbered(2 * int(PromptList::blockSize) + 3);
    PromptList inserted; // its blocks split where inserts made them, not every blockSize
    for (qsizetype i = prompts.size() - 1; i >= 0; --i)
        inserted.insert(0, prompts.at(i));
    const PromptList chunked(prompts);
    QVERIFY(inserted == chunked);
    PromptList changed = chunked;
    changed.replace(PromptList::blockSize + 1, prompt(QStringLiteral("other")));
    QVERIFY(changed != chunked);
    QVERIFY(changed != inserted);
    QVERIFY(chunked == inserted); // the copy's change stayed in the copy
}

QTEST_GUILESS_MAIN(TestPromptList)
#include "tst_prompt_list.moc"
