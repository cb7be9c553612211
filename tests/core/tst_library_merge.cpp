#include "store/library_merge.h"
#include "store/row_changes.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

// Libraries are written in a short notation: "a=Alpha b=Beta*@5" is the prompt with id a
// titled Alpha, then the favourite b titled Beta, edited 5 s after it was created. A prompt's
// content is "text of <title>"; every prompt is created at the same moment. In an expected
// result, "?" stands for a new id (a conflict copy).
namespace {

const qint64 created = 1772700000000000;

QString conflictTitle(const QString &title)
{
    return title + QStringLiteral("(conflict)");
}

Prompt prompt(const QString &id, const QString &title, bool favorite = false, int editedAfter = 0)
{
    std::optional<Timestamp> updated;
    if (editedAfter > 0)
        updated = Timestamp(created + editedAfter * qint64(1000000), false);
    return Prompt(id, title, QStringLiteral("text of ") + title, {}, Timestamp(created, false),
                  updated, favorite);
}

QList<Prompt> library(const QString &notation)
{
    static const QRegularExpression item(QStringLiteral("^(\\w+)=(\\w+)(\\*?)(?:@(\\d+))?$"));
    QList<Prompt> prompts;
    for (const QString &word : notation.split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = item.match(word);
        if (!match.hasMatch())
            qFatal("bad library notation: %s", qPrintable(word));
        prompts.append(prompt(match.captured(1), match.captured(2), !match.captured(3).isEmpty(),
                              match.captured(4).toInt()));
    }
    return prompts;
}

QString notation(const PromptList &prompts, const QSet<QString> &knownIds)
{
    QStringList words;
    for (const Prompt &p : prompts) {
        QString word = (knownIds.contains(p.id()) ? p.id() : QStringLiteral("?")) + u'='
                       + p.title() + (p.favorite() ? QStringLiteral("*") : QString());
        if (p.updatedAt())
            word += u'@' + QString::number((p.updatedAt()->microsSinceEpoch() - created) / 1000000);
        words.append(word);
    }
    return words.join(u' ');
}

QSet<QString> idsOf(const QList<PromptList> &libraries)
{
    QSet<QString> ids;
    for (const PromptList &prompts : libraries) {
        for (const Prompt &p : prompts)
            ids.insert(p.id());
    }
    return ids;
}

// The rows of before after the steps of changes, as a listener of the library's row signals
// makes them: the inserted and changed rows are taken from after.
QList<Prompt> applied(QList<Prompt> rows, const PromptList &after, const RowChanges &changes)
{
    for (const RowChanges::Run &run : changes.removed)
        rows.remove(run.first, run.count);
    for (const RowChanges::Run &run : changes.inserted)
        rows.insert(run.first, run.count, Prompt());
    for (const RowChanges::Run &run : changes.inserted) {
        for (int i = run.first; i < run.first + run.count; ++i)
            rows[i] = after.at(i);
    }
    for (const int i : changes.changed)
        rows[i] = after.at(i);
    return rows;
}

} // namespace

class TestLibraryMerge : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void mergingALibraryWithItselfChangesNothing();
    void conflictCopiesAgreeAcrossMachines_data();
    void conflictCopiesAgreeAcrossMachines();
    void rowChanges_data();
    void rowChanges();
    void randomEditsOnBothSides();
};

void TestLibraryMerge::rules_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<int>>("counts"); // added, changed, removed, conflicts

    const auto row = [](const char *name, const char *base, const char *ours, const char *theirs,
                        const char *expected, QList<int> counts) {
        QTest::newRow(name) << QString(base) << QString(ours) << QString(theirs)
                            << QString(expected) << counts;
    };
    row("nothing changed", "a=A b=B", "a=A b=B", "a=A b=B", "a=A b=B", {0, 0, 0, 0});
    row("changed by ours only", "a=A b=B", "a=A1 b=B", "a=A b=B", "a=A1 b=B", {0, 0, 0, 0});
    row("changed by theirs only", "a=A b=B", "a=A b=B", "a=A b=B2", "a=A b=B2", {0, 1, 0, 0});
    row("changed alike on both sides", "a=A", "a=A2@5", "a=A2@5", "a=A2@5", {0, 0, 0, 0});
    row("changed differently on both sides: theirs follows as a copy", "a=A b=B", "a=A1 b=B",
        "a=A2 b=B", "a=A1 ?=A2(conflict) b=B", {0, 0, 0, 1});
    row("same text on both sides, theirs edited later", "a=A", "a=A1@3", "a=A1@7", "a=A1@7",
        {0, 1, 0, 0});
    row("same text on both sides, ours edited later", "a=A", "a=A1@7", "a=A1@3", "a=A1@7",
        {0, 0, 0, 0});

    row("favourite set by theirs", "a=A", "a=A", "a=A*", "a=A*", {0, 1, 0, 0});
    row("favourite cleared by ours", "a=A*", "a=A", "a=A*", "a=A", {0, 0, 0, 0});
    row("favourite by theirs, text by ours", "a=A", "a=A1", "a=A*", "a=A1*", {0, 1, 0, 0});
    row("favourite by ours, text by theirs", "a=A", "a=A*", "a=A2", "a=A2*", {0, 1, 0, 0});
    row("favourite by theirs, text by both: the mark goes to ours, the copy keeps its own",
        "a=A", "a=A1", "a=A2*", "a=A1* ?=A2(conflict)*", {0, 1, 0, 1});

    row("added by ours", "a=A", "a=A n=N", "a=A", "a=A n=N", {0, 0, 0, 0});
    row("added by theirs", "a=A", "a=A", "a=A m=M", "a=A m=M", {1, 0, 0, 0});
    row("added at the end on both sides: ours, then theirs", "a=A", "a=A n=N o=O",
        "a=A m=M k=K", "a=A n=N o=O m=M k=K", {2, 0, 0, 0});
    row("added by theirs at the start and in between", "a=A b=B", "a=A b=B n=N",
        "m=M a=A k=K b=B", "m=M a=A k=K b=B n=N", {2, 0, 0, 0});
    row("added by theirs after a prompt ours deleted", "a=A b=B c=C", "a=A c=C",
        "a=A b=B m=M c=C", "a=A m=M c=C", {1, 0, 0, 0});

    row("deleted by theirs, unchanged by ours", "a=A b=B", "a=A b=B", "a=A", "a=A", {0, 0, 1, 0});
    row("deleted by ours, unchanged by theirs", "a=A b=B", "a=A", "a=A b=B", "a=A", {0, 0, 0, 0});
    row("deleted by theirs, edited by ours", "a=A b=B", "a=A b=B1", "a=A", "a=A b=B1",
        {0, 0, 0, 0});
    row("deleted by ours, edited by theirs", "a=A b=B c=C", "a=A c=C", "a=A b=B2 c=C",
        "a=A b=B2 c=C", {1, 0, 0, 0});
    row("deleted by ours, marked by theirs", "a=A b=B", "a=A", "a=A b=B*", "a=A b=B*",
        {1, 0, 0, 0});
    row("deleted on both sides", "a=A b=B", "a=A", "a=A", "a=A", {0, 0, 0, 0});

    row("empty base, the same library", "", "a=A b=B", "a=A b=B", "a=A b=B", {0, 0, 0, 0});
    row("empty base, other prompts", "", "a=A", "b=B", "a=A b=B", {1, 0, 0, 0});
    row("empty base, one id with two texts", "", "a=A1", "a=A2", "a=A1 ?=A2(conflict)",
        {0, 0, 0, 1});
    row("empty base, a mark on theirs only", "", "a=A b=B", "a=A* b=B", "a=A* b=B",
        {0, 1, 0, 0});
    row("empty base, a mark on ours only", "", "a=A*", "a=A", "a=A*", {0, 0, 0, 0});

    row("reordered by theirs", "a=A b=B c=C", "a=A b=B c=C", "c=C a=A b=B", "c=C a=A b=B",
        {0, 0, 0, 0});
    row("reordered by ours, edited by theirs", "a=A b=B", "b=B a=A", "a=A b=B2", "b=B2 a=A",
        {0, 1, 0, 0});
    row("reordered by both: ours holds", "a=A b=B c=C", "c=C b=B a=A", "b=B a=A c=C",
        "c=C b=B a=A", {0, 0, 0, 0});
    row("reordered by theirs, added by ours: after the prompt it follows", "a=A b=B",
        "a=A b=B n=N", "b=B a=A", "b=B n=N a=A", {0, 0, 0, 0});

    row("a repeated id is matched occurrence by occurrence", "a=X a=Y", "a=X a=Y", "a=X a=Y2",
        "a=X a=Y2", {0, 1, 0, 0});
    row("a repeated id deleted by theirs, edited by ours", "a=X a=Y", "a=X a=Y1", "a=X",
        "a=X a=Y1", {0, 0, 0, 0});
}

void TestLibraryMerge::rules()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, expected);
    QFETCH(QList<int>, counts);

    const QList<Prompt> oursList = library(ours);
    const QList<Prompt> theirsList = library(theirs);
    const LibraryMerge::Result result =
        LibraryMerge::merge(library(base), oursList, theirsList, conflictTitle);

    const QSet<QString> known = idsOf({library(base), oursList, theirsList});
    QCOMPARE(notation(result.prompts, known), expected);
    QCOMPARE((QList<int>{result.added, result.changed, result.removed, result.conflicts}), counts);
    QCOMPARE(result.differsFromOurs, expected != ours);
    QCOMPARE(result.differsFromTheirs, expected != theirs);

    // A conflict copy is theirs' version under a new id of the usual form (drawn from what it
    // holds).
    static const QRegularExpression uuid(
        "^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    for (const Prompt &p : result.prompts) {
        if (known.contains(p.id()))
            continue;
        QVERIFY2(uuid.match(p.id()).hasMatch(), qPrintable(p.id()));
        QVERIFY(p.title().endsWith("(conflict)"));
        QCOMPARE(p.content(), "text of " + p.title().chopped(QString("(conflict)").size()));
    }
}

// A file read back right after this process wrote it, or two machines that already agree:
// nothing to show and nothing to write, whether the base is known or not.
void TestLibraryMerge::mergingALibraryWithItselfChangesNothing()
{
    const QList<QList<Prompt>> libraries = {
        {},
        library("a=A"),
        library("a=A b=B* c=C@4 a=Again d=D"), // with a repeated id
    };
    for (const QList<Prompt> &x : libraries) {
        for (const QList<Prompt> &base : {x, QList<Prompt>()}) {
            const LibraryMerge::Result result = LibraryMerge::merge(base, x, x, conflictTitle);
            QCOMPARE(result.prompts, x);
            QVERIFY(!result.differsFromOurs && !result.differsFromTheirs);
            QCOMPARE((QList<int>{result.added, result.changed, result.removed, result.conflicts}),
                     (QList<int>{0, 0, 0, 0}));
        }
    }
}

// Two machines that merge the same two versions (a sync service's conflict copy of the library
// reaches both) make the same conflict copy, so once they have synced it is held once.
void TestLibraryMerge::conflictCopiesAgreeAcrossMachines_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("edited on both sides") << "a=A b=B" << "a=A1 b=B" << "a=A2 b=B"
                                          << "a=A1 ?=A2(conflict) b=B";
    QTest::newRow("edited on both sides, the other way") << "a=A b=B" << "a=A2 b=B" << "a=A1 b=B"
                                                         << "a=A2 ?=A1(conflict) b=B";
    QTest::newRow("first meeting") << "" << "a=A1" << "a=A2" << "a=A1 ?=A2(conflict)";
    QTest::newRow("first meeting, the other way") << "" << "a=A2" << "a=A1"
                                                  << "a=A2 ?=A1(conflict)";
    QTest::newRow("one text of theirs against two of ours: one copy")
        << "a=X a=Y" << "a=X1 a=Y1" << "a=Z a=Z" << "a=X1 ?=Z(conflict) a=Y1";
}

void TestLibraryMerge::conflictCopiesAgreeAcrossMachines()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, expected);
    const QList<Prompt> baseList = library(base);
    const QList<Prompt> oursList = library(ours);
    const QList<Prompt> theirsList = library(theirs);
    const QSet<QString> known = idsOf({baseList, oursList, theirsList});

    const PromptList first = LibraryMerge::merge(baseList, oursList, theirsList, conflictTitle).prompts;
    const PromptList second = LibraryMerge::merge(baseList, oursList, theirsList, conflictTitle).prompts;
    QCOMPARE(notation(first, known), expected);
    QCOMPARE(second, first); // the copy's id included

    // Each machine's result reaches the other, with or without a base: the copy stays one.
    for (const QList<Prompt> &otherBase : {baseList, QList<Prompt>()}) {
        const LibraryMerge::Result both = LibraryMerge::merge(otherBase, first, second, conflictTitle);
        QCOMPARE(both.prompts, first);
        QVERIFY(!both.differsFromOurs && !both.differsFromTheirs);
    }
    // The same conflict met again (the sync service's copy, read after the merge was
    // written): the copy is held already.
    const LibraryMerge::Result again = LibraryMerge::merge({}, first, theirsList, conflictTitle);
    QCOMPARE(again.prompts, first);
    QCOMPARE(again.conflicts, 0);

    // Once the copy was edited, meeting theirs again keeps theirs' text as a new copy.
    QList<Prompt> edited = first.toList();
    for (Prompt &p : edited) {
        if (!known.contains(p.id()))
            p = p.copyWith({.content = QStringLiteral("edited copy")});
    }
    const LibraryMerge::Result afterEdit = LibraryMerge::merge({}, edited, theirsList, conflictTitle);
    QCOMPARE(afterEdit.conflicts, 1);
    QCOMPARE(afterEdit.prompts.size(), edited.size() + 1);
    QCOMPARE(idsOf({afterEdit.prompts}).size(), idsOf({edited}).size() + 1);
}

// The row signals of a merge: few steps, and applied in order they give the new rows.
void TestLibraryMerge::rowChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("steps"); // removed runs, inserted runs, changed rows

    QTest::newRow("nothing") << "a=A b=B" << "a=A b=B" << "- | - | -";
    QTest::newRow("removed runs, bottom up") << "a=A b=B c=C d=D e=E" << "a=A d=D"
                                             << "4+1 1+2 | - | -";
    QTest::newRow("inserted beside ours and at the end") << "a=A b=B" << "a=A x=X b=B y=Y z=Z"
                                                         << "- | 1+1 3+2 | -";
    QTest::newRow("changed in place") << "a=A b=B c=C" << "a=A b=B2 c=C*" << "- | - | 1 2";
    QTest::newRow("removed, inserted and changed") << "a=A b=B c=C" << "a=A2 c=C n=N"
                                                   << "1+1 | 2+1 | 0";
    QTest::newRow("moved: removed and inserted again") << "a=A b=B c=C" << "c=C a=A b=B"
                                                       << "2+1 | 0+1 | -";
    QTest::newRow("a repeated id") << "a=X a=Y" << "a=X" << "1+1 | - | -";
    QTest::newRow("all new") << "a=A" << "b=B" << "0+1 | 0+1 | -";
}

void TestLibraryMerge::rowChanges()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, steps);
    const QList<Prompt> beforeList = library(before);
    const QList<Prompt> afterList = library(after);
    const RowChanges changes = RowChanges::between(beforeList, afterList);

    const auto runs = [](const QList<RowChanges::Run> &list) {
        QStringList words;
        for (const RowChanges::Run &run : list)
            words.append(QStringLiteral("%1+%2").arg(run.first).arg(run.count));
        return words.isEmpty() ? QStringLiteral("-") : words.join(u' ');
    };
    QStringList changed;
    for (const int i : changes.changed)
        changed.append(QString::number(i));
    QCOMPARE(runs(changes.removed) + " | " + runs(changes.inserted) + " | "
                 + (changed.isEmpty() ? QStringLiteral("-") : changed.join(u' ')),
             steps);
    QCOMPARE(applied(beforeList, afterList, changes), afterList);
}

// Many small libraries edited at random on both sides. For each: no text that either side
// wrote since the base is lost; the counts add up; and a side that has nothing new takes the
// other's library as it is, so a merge written back is never answered by another write.
void TestLibraryMerge::randomEditsOnBothSides()
{
    QRandomGenerator random(20261215);
    int serial = 0;
    const auto pick = [&](int n) { return int(random.bounded(n)); };
    const auto newTitle = [&] { return QStringLiteral("T%1").arg(++serial); };
    const auto edit = [&](QList<Prompt> prompts) {
        const int edits = pick(4);
        for (int e = 0; e < edits; ++e) {
            const int action = pick(6);
            if (prompts.isEmpty() || action == 0) {
                prompts.insert(pick(int(prompts.size()) + 1),
                               prompt(QStringLiteral("n%1").arg(++serial), newTitle()));
                continue;
            }
            const int i = pick(int(prompts.size()));
            const Prompt &p = prompts.at(i);
            switch (action) {
            case 1: prompts.removeAt(i); break;
            case 2: prompts[i] = p.copyWith({.title = newTitle()}); break;
            case 3: prompts[i] = p.copyWith({.content = newTitle()}); break;
            case 4: prompts[i] = p.copyWith({.favorite = !p.favorite()}); break;
            default: prompts.move(i, pick(int(prompts.size()))); break;
            }
        }
        return prompts;
    };
    const auto texts = [](const PromptList &prompts) {
        QSet<QString> set;
        for (const Prompt &p : prompts)
            set.insert(p.title() + u'\n' + p.content());
        return set;
    };

    for (int trial = 0; trial < 3000; ++trial) {
        QList<Prompt> base;
        const int size = pick(6);
        for (int i = 0; i < size; ++i) // repeated ids now and then
            base.append(prompt(QStringLiteral("b%1").arg(pick(size + 2)), newTitle(), pick(2)));
        if (pick(5) == 0)
            base.clear(); // also libraries meeting for the first time
        const QList<Prompt> ours = edit(base);
        const QList<Prompt> theirs = edit(pick(5) == 0 ? ours : base);
        const QString context = QStringLiteral("trial %1: base %2 | ours %3 | theirs %4")
                                    .arg(trial)
                                    .arg(notation(base, idsOf({base, ours, theirs})),
                                         notation(ours, idsOf({base, ours, theirs})),
                                         notation(theirs, idsOf({base, ours, theirs})));

        const LibraryMerge::Result result = LibraryMerge::merge(base, ours, theirs, conflictTitle);

        QSet<QString> kept = texts(result.prompts);
        for (const Prompt &p : result.prompts) {
            if (p.title().endsWith("(conflict)"))
                kept.insert(p.title().chopped(10) + u'\n' + p.content());
        }
        const QSet<QString> before = texts(base);
        for (const QString &text : texts(ours) + texts(theirs)) {
            if (!before.contains(text))
                QVERIFY2(kept.contains(text), qPrintable(context + " lost " + text));
        }
        QVERIFY2(result.prompts.size()
                     == ours.size() + result.added + result.conflicts - result.removed,
                 qPrintable(context));
        // The views follow the merge row by row.
        QVERIFY2(applied(ours, result.prompts, RowChanges::between(ours, result.prompts))
                     == result.prompts.toList(),
                 qPrintable(context));

        QVERIFY2(LibraryMerge::merge(base, base, theirs, conflictTitle).prompts == theirs,
                 qPrintable(context));
        QVERIFY2(LibraryMerge::merge(base, ours, base, conflictTitle).prompts == ours,
                 qPrintable(context));
        // The other side, having written theirs and changed nothing since, reads the result.
        const LibraryMerge::Result answer =
            LibraryMerge::merge(theirs, theirs, result.prompts, conflictTitle);
        QVERIFY2(!answer.differsFromTheirs, qPrintable(context));
    }
}

QTEST_GUILESS_MAIN(TestLibraryMerge)
#include "tst_library_merge.moc"
