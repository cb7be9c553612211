// The quick picker's list: the window's search rule over the whole library, the most useful
// prompts first, deleted prompts gone from the usage.
#include "loaded_library.h"
#include "picker_model.h"
#include "prompt_fixtures.h"
#include "store/prompt_usage.h"
#include "temp_home.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
}

class TestPickerModel : public QObject
{
    Q_OBJECT

private slots:
    void usedPromptsComeFirst();
    void rowsChangeInPlace();
    void firstLine_data();
    void firstLine();
    void wholeLibraryAtScale();
};

void TestPickerModel::usedPromptsComeFirst()
{
    TempHome home;
    // Contents never hold "ap": a search for it finds titles only.
    const QList<Prompt> prompts{Fixtures::prompt(u"Apple"_s), Fixtures::prompt(u"Banana"_s),
                                Fixtures::prompt(u"Apricot"_s), Fixtures::prompt(u"Cherry"_s),
                                Fixtures::prompt(u"Grape"_s)};
    auto loaded = LoadedLibrary::open(home.libraryFile(), prompts);
    QVERIFY(loaded);
    QDateTime clock = now;
    PromptUsage usage(home.path() + u"/usage.json"_s, [&clock] { return clock; });
    PickerModel model(loaded->library(), &usage);
    QCOMPARE(model.titles(), (QStringList{u"Apple"_s, u"Banana"_s, u"Apricot"_s, u"Cherry"_s, u"Grape"_s}));

    const auto idOf = [&](const QString &title) {
        for (const Prompt &p : loaded->prompts()) {
            if (p.title() == title)
                return p.id();
        }
        return QString();
    };
    // Cherry twice today, Grape once today, Apricot three times three weeks ago (score 0.375).
    clock = now.addDays(-21);
    for (int i = 0; i < 3; ++i)
        usage.recordUse(idOf(u"Apricot"_s));
    clock = now;
    usage.recordUse(idOf(u"Cherry"_s));
    usage.recordUse(idOf(u"Cherry"_s));
    usage.recordUse(idOf(u"Grape"_s));
    QCOMPARE(model.titles(),
             (QStringList{u"Cherry"_s, u"Grape"_s, u"Apricot"_s, u"Apple"_s, u"Banana"_s}));

    // With a query: the used matches in that order, then the others in library order.
    model.setQuery(u"ap"_s);
    QCOMPARE(model.titles(), (QStringList{u"Grape"_s, u"Apricot"_s, u"Apple"_s}));
    QCOMPARE(model.idAt(0), idOf(u"Grape"_s));

    // A deleted prompt leaves the list and, once retained, the usage.
    const QString grape = idOf(u"Grape"_s);
    loaded->library()->remove(grape);
    QCOMPARE(model.titles(), (QStringList{u"Apricot"_s, u"Apple"_s}));
    usage.retain([&](const QString &id) { return loaded->library()->indexOf(id) >= 0; });
    QVERIFY(!usage.use(grape));
}

// A new query or an edit changes rows, never resets the model: the list keeps its delegates.
void TestPickerModel::rowsChangeInPlace()
{
    TempHome home;
    const QList<Prompt> prompts{Fixtures::prompt(u"Apple"_s), Fixtures::prompt(u"Banana"_s),
                                Fixtures::prompt(u"Apricot"_s), Fixtures::prompt(u"Cherry"_s),
                                Fixtures::prompt(u"Grape"_s)};
    auto loaded = LoadedLibrary::open(home.libraryFile(), prompts);
    QVERIFY(loaded);
    PickerModel model(loaded->library(), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&model, &PickerModel::countChanged);
    // Each step: the rows removed or inserted at the end, and the rows changed (first, last).
    const auto rows = [](const QSignalSpy &spy) {
        return spy.size() == 1 ? qMakePair(spy.at(0).at(1).toInt(), spy.at(0).at(2).toInt())
                               : qMakePair(-1, -1);
    };
    const auto changedRows = [&changed] {
        return changed.size() == 1 ? qMakePair(changed.at(0).at(0).value<QModelIndex>().row(),
                                               changed.at(0).at(1).value<QModelIndex>().row())
                                   : qMakePair(-1, -1);
    };
    const auto clear = [&] {
        removed.clear();
        inserted.clear();
        changed.clear();
    };

    model.setQuery(u"ap"_s); // Apple, Apricot, Grape
    QCOMPARE(model.titles(), (QStringList{u"Apple"_s, u"Apricot"_s, u"Grape"_s}));
    QCOMPARE(rows(removed), qMakePair(3, 4));
    QCOMPARE(changedRows(), qMakePair(1, 2));
    QCOMPARE(inserted.size(), 0);
    clear();

    model.setQuery(u"apr"_s);
    QCOMPARE(model.titles(), QStringList{u"Apricot"_s});
    QCOMPARE(rows(removed), qMakePair(1, 2));
    QCOMPARE(changedRows(), qMakePair(0, 0));
    clear();

    model.setQuery(QString());
    QCOMPARE(model.count(), 5);
    QCOMPARE(changedRows(), qMakePair(0, 0));
    QCOMPARE(rows(inserted), qMakePair(1, 4));
    clear();

    model.setQuery(u" "_s); // searches nothing: the same rows, no signal
    QCOMPARE(removed.size() + inserted.size() + changed.size(), 0);

    // An edit may change any shown prompt: the rows kept are all reported changed.
    loaded->library()->toggleFavorite(loaded->prompts().at(2).id());
    QCOMPARE(changedRows(), qMakePair(0, 4));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(counts.size(), 3);
}

void TestPickerModel::firstLine_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("line");
    QTest::newRow("one line") << u"Hello"_s << u"Hello"_s;
    QTest::newRow("several") << u"Hello\nworld"_s << u"Hello"_s;
    QTest::newRow("windows line ends") << u"Hello\r\nworld"_s << u"Hello"_s;
    QTest::newRow("empty first line") << u"\nworld"_s << QString();
}

void TestPickerModel::firstLine()
{
    QFETCH(QString, content);
    QFETCH(QString, line);
    QCOMPARE(PickerModel::firstLine(content), line);
}

// The whole library is in the list, not a page; prints how long a query takes at 100k.
void TestPickerModel::wholeLibraryAtScale()
{
    TempHome home;
    auto loaded = LoadedLibrary::open(home.libraryFile(), Fixtures::numbered(100000));
    QVERIFY(loaded);
    PromptUsage usage(home.path() + u"/usage.json"_s);
    for (int i = 0; i < 50; ++i)
        usage.recordUse(loaded->prompts().at(i * 1000).id());
    PickerModel model(loaded->library(), &usage);
    QCOMPARE(model.count(), 100000);
    QElapsedTimer timer;
    timer.start();
    model.setQuery(u"Prompt 9"_s); // the first search also builds the library's search index
    const qint64 typed = timer.restart();
    model.setQuery(u"Prompt 8"_s);
    const qint64 next = timer.restart();
    model.setQuery(QString());
    const qint64 cleared = timer.elapsed();
    QCOMPARE(model.count(), 100000);
    qInfo("100k prompts, 50 used: first query %lld ms, next query %lld ms, empty query %lld ms",
          typed, next, cleared);
}

QTEST_MAIN(TestPickerModel)
#include "tst_picker_model.moc"
