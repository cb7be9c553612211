// Searching, tag filters, the favourites switch and paging, and the current page model.
#include "models/prompt_json.h"
#include "platform/qt_clipboard.h"
#include "prompt_fixtures.h"
#include "services/logging_service.h"
#include "store/page_collector.h"
#include "store/prompt_filter.h"
#include "store/prompt_page_model.h"
#include "store/prompt_store.h"
#include "temp_home.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Fixtures;

// Each test builds its store with load, and cleanup destroys it after the test.
class TestPromptStoreViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Destroys the store while this test's folder still exists; init replaces the folder only
    // afterwards, so any save the store makes as it goes lands in the right place.
    void cleanup() { m_store.reset(); }

    void emptyLibrary();
    void paging_data();
    void paging();
    void setPageClamps_data();
    void setPageClamps();
    void pageCollectorAgreesWithSetPage_data();
    void pageCollectorAgreesWithSetPage();
    void nextAndPrevStayInRangeAndStillNotify();
    void everyOperationNotifiesOnce_data();
    void everyOperationNotifiesOnce();
    void search_data();
    void search();
    void selectedTagsNeedEveryTagExactly();
    void clearFiltersKeepsTheSearch();
    void clearQueryEmptiesTheSearchField();
    void allTagsOrder();
    void searchTextLowerCasesAsQtDoes_data();
    void searchTextLowerCasesAsQtDoes();
    void favouritesSwitchLeavesPageBeyondTheEnd();
    void cachedViewsMatchAPlainScanAfterEveryChange();
    void editsWhileTheIndexIsMadeAreSearched();
    void pageModelFollowsTheStore();

private:
    // Makes a new store with exactly these prompts saved in a file and loaded.
    PromptStore &load(const QList<Prompt> &prompts);

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PromptStore> m_store;
};

void TestPromptStoreViews::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    m_home = std::make_unique<TempHome>();
    // Logging is set up once, before any store logs.
    LoggingService::instance().init();
}

void TestPromptStoreViews::init()
{
    // A fresh folder per test, so no test reads another test's library.
    m_dir = std::make_unique<QTemporaryDir>();
}

PromptStore &TestPromptStoreViews::load(const QList<Prompt> &prompts)
{
    const QString file = m_dir->path() + QStringLiteral("/prompts.json");
    // The store gets a path provider that captures the path by value, and the application-wide
    // clipboard.
    m_store = std::make_unique<PromptStore>([file] { return file; }, &QtClipboard::instance());
    // qFatal ends the whole run, since no check makes sense on a store that failed to load.
    if (!loadInto(*m_store, file, prompts))
        qFatal("could not load the test library");
    return *m_store;
}

void TestPromptStoreViews::emptyLibrary()
{
    PromptStore &store = load({});
    QVERIFY(store.filtered().isEmpty());
    QVERIFY(store.paged().isEmpty());
    // The page count never drops below 1, even when the library is empty.
    QCOMPARE(store.totalPages(), 1);
    QVERIFY(store.allTags().isEmpty());
    QCOMPARE(store.page(), 1);
}

void TestPromptStoreViews::paging_data()
{
    // Ten prompts fit on a page: 11 prompts give two pages with one prompt on the last, and 21
    // give three.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("onLastPage");
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("10") << 10 << 1 << 10;
    QTest::newRow("11") << 11 << 2 << 1;
    QTest::newRow("20") << 20 << 2 << 10;
    QTest::newRow("21") << 21 << 3 << 1;
}

void TestPromptStoreViews::paging()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(int, onLastPage);
    const QList<Prompt> prompts = numbered(count);
    PromptStore &store = load(prompts);
    QCOMPARE(store.totalPages(), pages);
    // mid returns fewer than ten items when the list is shorter, so this also holds for one
    // prompt.
    QCOMPARE(store.paged(), prompts.mid(0, 10));
    store.setPage(pages);
    QCOMPARE(store.paged().size(), onLastPage);
    QCOMPARE(store.paged().last(), prompts.last());
}

void TestPromptStoreViews::setPageClamps_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    // 25 prompts give three pages: numbers below 1 become 1 and numbers above 3 become 3.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("-5") << -5 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("99") << 99 << 3;
}

void TestPromptStoreViews::setPageClamps()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    PromptStore &store = load(numbered(25));
    QSignalSpy changed(&store, &PromptStore::changed);
    store.setPage(requested);
    QCOMPARE(store.page(), expected);
    // setPage notifies exactly once, even when it clamps.
    QCOMPARE(changed.size(), 1);
}

void TestPromptStoreViews::pageCollectorAgreesWithSetPage_data()
{
    QTest::addColumn<int>("count");
    for (const int count : {0, 1, 10, 11, 25})
        QTest::addRow("%d prompts", count) << count;
}

// Readers that see one prompt at a time page with a PageCollector; it must give what the
// store gives after setPage, for every page asked for.
void TestPromptStoreViews::pageCollectorAgreesWithSetPage()
{
    QFETCH(int, count);
    const QList<Prompt> prompts = numbered(count);
    PromptStore &store = load(prompts);
    // Includes numbers below 1 and beyond the last page, so the collector's clamping must match
    // the store's.
    for (const int requested : {-1, 0, 1, 2, 3, 4, 99}) {
        PageCollector collector(requested, PromptStore::itemsPerPage);
        // Takes each prompt by value and moves it in, the way a reader that produces one prompt at
        // a time would pass it.
        for (Prompt prompt : prompts)
            collector.add(std::move(prompt));
        store.setPage(requested);
        QCOMPARE(collector.count(), count);
        QCOMPARE(collector.page(), store.page());
        QCOMPARE(collector.totalPages(), store.totalPages());
        QCOMPARE(collector.prompts(), store.paged());
    }
}

void TestPromptStoreViews::nextAndPrevStayInRangeAndStillNotify()
{
    // 15 prompts give two pages.
    PromptStore &store = load(numbered(15));
    QSignalSpy changed(&store, &PromptStore::changed);
    // prevPage on page 1 and the second nextPage on the last page change nothing, yet all three
    // calls notify.
    store.prevPage();
    QCOMPARE(store.page(), 1);
    store.nextPage();
    QCOMPARE(store.page(), 2);
    store.nextPage();
    QCOMPARE(store.page(), 2);
    QCOMPARE(changed.size(), 3);
}

void TestPromptStoreViews::everyOperationNotifiesOnce_data()
{
    using Operation = std::function<void(PromptStore &)>;
    // The page column is the page expected after the operation, starting from page 2 of three:
    // filter changes reset to 1 and paging moves from 2.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("page");
    QTest::newRow("setQuery") << Operation([](PromptStore &s) { s.setQuery("x"); }) << 1;
    QTest::newRow("clearQuery") << Operation([](PromptStore &s) { s.clearQuery(); }) << 1;
    QTest::newRow("toggleTag") << Operation([](PromptStore &s) { s.toggleTag("t"); }) << 1;
    QTest::newRow("toggleOnlyFavorites")
        << Operation([](PromptStore &s) { s.toggleOnlyFavorites(); }) << 1;
    QTest::newRow("clearFilters") << Operation([](PromptStore &s) { s.clearFilters(); }) << 1;
    QTest::newRow("setPage") << Operation([](PromptStore &s) { s.setPage(2); }) << 2;
    QTest::newRow("nextPage") << Operation([](PromptStore &s) { s.nextPage(); }) << 3;
    QTest::newRow("prevPage") << Operation([](PromptStore &s) { s.prevPage(); }) << 1;
}

void TestPromptStoreViews::everyOperationNotifiesOnce()
{
    using Operation = std::function<void(PromptStore &)>;
    QFETCH(Operation, operation);
    QFETCH(int, page);
    PromptStore &store = load(numbered(30));
    // Set before the spies, so only the operation itself is counted.
    store.setPage(2);
    QSignalSpy changed(&store, &PromptStore::changed);
    QSignalSpy saved(&store, &PromptStore::saveFinished);
    operation(store);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(store.page(), page);
    // A short wait lets any save that started at once report before the count is checked.
    QTest::qWait(20);
    QCOMPARE(saved.size(), 0); // none of them writes the library
}

void TestPromptStoreViews::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    // Surrounding spaces are ignored and matching ignores case.
    QTest::newRow("upper case with spaces") << "  WEEKLY  " << QStringList{"weekly report"};
    QTest::newRow("content") << "audience" << QStringList{"weekly report"};
    // A prompt's tags are searched joined by commas in their own order, so "work,writing" finds
    // only the prompt whose tags come in that order.
    QTest::newRow("tag spanning in order") << "work,writing" << QStringList{"weekly report"};
    QTest::newRow("tags in the other order") << "writing,work" << QStringList{"Letters"};
    // A comma occurs only between two tags, so just the prompts with at least two tags match.
    QTest::newRow("comma needs two tags") << "," << QStringList{"weekly report", "Letters"};
    QTest::newRow("chinese") << "总结" << QStringList{"会议总结"};
    // Title, content and tags are searched as one text joined by newlines, so a query can span
    // title and content.
    QTest::newRow("title and content joined") << "report\nsummarise" << QStringList{"weekly report"};
    // A query of only spaces counts as empty and keeps every prompt.
    QTest::newRow("only spaces") << "   " << QStringList{"weekly report", "Letters", "会议总结", "Solo"};
    QTest::newRow("no match") << "nothing like it" << QStringList{};
}

void TestPromptStoreViews::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    PromptStore &store = load({
        prompt("weekly report", {"work", "writing"}, false, "Summarise for {audience}"),
        prompt("Letters", {"writing", "work"}),
        prompt("会议总结", {"中文"}),
        prompt("Solo", {"single"}),
    });
    store.setQuery(query);
    // The query is stored as typed, spaces and case included; only matching ignores them.
    QCOMPARE(store.query(), query); // kept as typed
    QStringList found;
    for (const Prompt &p : store.filtered())
        found.append(p.title());
    QCOMPARE(found, titles);
}

void TestPromptStoreViews::selectedTagsNeedEveryTagExactly()
{
    PromptStore &store = load({
        prompt("both", {"writing", "work"}),
        prompt("capital", {"Work", "writing"}),
        prompt("one", {"work"}),
    });
    // A prompt must carry every selected tag with exactly that case, so "capital", tagged "Work",
    // fails.
    store.toggleTag("work");
    store.toggleTag("writing");
    QCOMPARE(store.selectedTags(), QStringList({"work", "writing"}));
    QCOMPARE(store.filtered().size(), 1);
    QCOMPARE(store.filtered().first().title(), QStringLiteral("both"));
    // Toggling a selected tag removes it, and the two prompts tagged "writing" match again.
    store.toggleTag("work");
    QCOMPARE(store.selectedTags(), QStringList({"writing"}));
    QCOMPARE(store.filtered().size(), 2);
    store.toggleTag("gone");
    QVERIFY(store.filtered().isEmpty()); // a tag nobody carries stays selected
}

void TestPromptStoreViews::clearFiltersKeepsTheSearch()
{
    PromptStore &store = load({prompt("alpha", {"a"}, true), prompt("beta", {"a"}, true),
                               prompt("alphabet", {"b"})});
    // The query matches alpha and alphabet, tag a keeps alpha, and favourites still keep alpha:
    // one result.
    store.setQuery("alpha");
    store.toggleTag("a");
    store.toggleOnlyFavorites();
    QCOMPARE(store.filtered().size(), 1);
    store.clearFilters();
    QVERIFY(store.selectedTags().isEmpty());
    QVERIFY(!store.onlyFavorites());
    QCOMPARE(store.query(), QStringLiteral("alpha"));
    // Without tags and favourites, the query alone matches alpha and alphabet.
    QCOMPARE(store.filtered().size(), 2);
}

void TestPromptStoreViews::clearQueryEmptiesTheSearchField()
{
    PromptStore &store = load(numbered(30));
    // The search field's text and the store's query are set separately here, and clearQuery must
    // empty both.
    store.searchController()->setText("prompt");
    store.setQuery("prompt");
    store.setPage(3);
    QSignalSpy fieldChanged(store.searchController(), &SearchController::textChanged);
    store.clearQuery();
    QCOMPARE(store.searchController()->text(), QString());
    // The field reports its change once, and the page goes back to 1.
    QCOMPARE(fieldChanged.size(), 1);
    QCOMPARE(store.query(), QString());
    QCOMPARE(store.page(), 1);
}

void TestPromptStoreViews::allTagsOrder()
{
    PromptStore &store = load({prompt("1", {"b"}), prompt("2", {"A", "b"}), prompt("3", {"c"}),
                               prompt("4", {"ai", "Zeta"}), prompt("5", {"AI", "ab"})});
    // Tags are sorted without regard to case, and tags that differ only in case, like "ai" and
    // "AI", stay separate entries.
    QCOMPARE(store.allTags(), QStringList({"A", "ab", "ai", "AI", "b", "c", "Zeta"}));
    store.setQuery("zzz"); // all tags of the library, not only the filtered ones
    QCOMPARE(store.allTags().size(), 7);
}

void TestPromptStoreViews::searchTextLowerCasesAsQtDoes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("ASCII") << "Weekly REPORT" << "Dear {Name}, @[]`{}" << QStringList{"Work", "AI"};
    QTest::newRow("non-ASCII first") << "Ärger ABC" << "XYZ" << QStringList{"TAG"};
    QTest::newRow("non-ASCII in the tags only") << "ABC" << "DEF" << QStringList{"ÉTÉ", "GHI"};
    QTest::newRow("a letter that grows") << "AİB" << "İSTANBUL" << QStringList();
    QTest::newRow("Greek, sharp s, CJK") << "ΣΟΦΊΑ STRAßE" << "写作 ABC" << QStringList{"中文"};
    QTest::newRow("empty") << "" << "" << QStringList();
}

// Search texts of ASCII-only prompts are lower-cased without Qt's tables; the result must
// be the same as toLower on every text.
void TestPromptStoreViews::searchTextLowerCasesAsQtDoes()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QStringList, tags);
    const Prompt p = prompt(title, tags, false, content);
    // The search text is title, content and tags joined by commas, all joined by newlines and
    // lower-cased.
    QCOMPARE(PromptFilter::searchText(p),
             (title + "\n" + content + "\n" + tags.join(',')).toLower());
}

void TestPromptStoreViews::favouritesSwitchLeavesPageBeyondTheEnd()
{
    // All eleven prompts are favourites, so with only favourites shown there are two pages and
    // page 2 holds one prompt.
    QList<Prompt> prompts = numbered(11);
    prompts[10] = prompts[10].copyWith({.favorite = true});
    for (int i = 0; i < 10; ++i)
        prompts[i] = prompts[i].copyWith({.favorite = true});
    PromptStore &store = load(prompts);
    store.toggleOnlyFavorites();
    store.setPage(2);
    QCOMPARE(store.paged().size(), 1);
    // Unfavouriting the only prompt on page 2 leaves the page at 2 and empty while the total falls
    // to 1; the page is not clamped here.
    store.toggleFavorite(prompts[10].id());
    QCOMPARE(store.page(), 2);
    QVERIFY(store.paged().isEmpty());
    QCOMPARE(store.totalPages(), 1);
    // prevPage moves back to page 1, which holds ten prompts.
    store.prevPage();
    QCOMPARE(store.page(), 1);
    QCOMPARE(store.paged().size(), 10);
}

// The views and recent searches are kept between changes; after every kind of change, and
// while typing on, deleting back or pasting a query, they must equal a plain scan of the
// library. More prompts than one block of the search index.
void TestPromptStoreViews::cachedViewsMatchAPlainScanAfterEveryChange()
{
    // Mixed case and letters whose lower case differs from a simple mapping, so cached search
    // texts get tested against toLower.
    const QStringList words = {"Alpha", "beta", "GAMMA", "写作", "work", "ß", "İstanbul", "ΣΟΦΊΑ"};
    const QStringList letters = {"a", "A", "l", "İ", "i", "ß", "ς", "σ", "写", " ", ",", "\n"};
    // The global generator is seeded differently on each run, so each run tries different
    // sequences.
    auto *random = QRandomGenerator::global();
    auto pick = [&] { return words.at(random->bounded(int(words.size()))); };
    QList<Prompt> prompts;
    // 300 random prompts, with tags and favourites picked at random.
    for (int i = 0; i < 300; ++i)
        prompts.append(prompt(pick() + " " + pick(), {pick(), pick()}, random->bounded(2),
                              pick() + "\n" + pick()));
    PromptStore &store = load(prompts);
    // Compares every cached view with values computed from scratch: the naive filter, a Matcher
    // applied prompt by prompt, a page of ten from the naive result, and the tags of the whole
    // library.
    auto check = [&] {
        const QList<Prompt> expected = PromptFilter::filterNaive(
            store.prompts(), store.query(), store.selectedTags(), store.onlyFavorites());
        QCOMPARE(store.filtered(), expected);
        const PromptFilter::Matcher matcher(store.query(), store.selectedTags(),
                                            store.onlyFavorites());
        QList<Prompt> matched;
        for (const Prompt &p : store.prompts()) {
            if (matcher.matches(p))
                matched.append(p);
        }
        QCOMPARE(matched, expected);
        QCOMPARE(store.paged(), PromptFilter::page(expected, store.page(), 10));
        QCOMPARE(store.allTags(), PromptFilter::allTags(store.prompts()));
    };
    for (int step = 0; step < 400; ++step) {
        switch (random->bounded(11)) {
        // Sets a query of the first three letters of a word in upper case, or an empty query one
        // time in three.
        case 0: store.setQuery(random->bounded(3) ? pick().toUpper().left(3) : QString()); break;
        case 1: store.toggleTag(pick()); break;
        case 2: store.toggleOnlyFavorites(); break;
        case 3: store.add(prompt(pick(), {pick()}, random->bounded(2))); break;
        // An empty library gets an empty id, which matches no prompt.
        case 4: store.remove(store.prompts().isEmpty() ? QString() : store.prompts().first().id()); break;
        case 5: if (!store.prompts().isEmpty()) store.toggleFavorite(store.prompts().last().id()); break;
        case 6: if (!store.prompts().isEmpty()) store.update(store.prompts().first().copyWith({.title = pick(), .tags = QStringList{pick()}})); break;
        case 7: store.setPage(random->bounded(5)); break;
        case 8:
        // Typing one more character is twice as likely as any other step, so queries grow long and
        // reuse recent searches.
        case 9: store.setQuery(store.query() + letters.at(random->bounded(int(letters.size())))); break;
        // Deletes the last character, or nothing when the query is empty.
        case 10: store.setQuery(store.query().chopped(store.query().isEmpty() ? 0 : 1)); break;
        }
        check();
        // A failing QCOMPARE inside check returns only from the lambda, so the loop stops here on
        // the first failure.
        if (QTest::currentTestFailed())
            return;
    }
    // Writes the edits before cleanup destroys the store.
    store.flushPendingSaves();
}

// The search index is made on the worker after loading; edits that come before it arrives
// must still be found once it is there.
void TestPromptStoreViews::editsWhileTheIndexIsMadeAreSearched()
{
    // 600 prompts, so building the index takes the worker long enough for the edits below to
    // arrive first.
    PromptStore &store = load(numbered(600));
    store.add(prompt("Added ÄRGER"));
    store.update(store.prompts().at(5).copyWith({.title = QStringLiteral("Edited ärger")}));
    store.remove(store.prompts().at(0).id());
    // Each round waits for the worker, then handles the events it posted, so the finished index
    // reaches the store.
    for (int round = 0; round < 3; ++round) {
        store.flushPendingSaves(); // waits for the worker
        QCoreApplication::processEvents();
    }
    store.setQuery(QStringLiteral("ärger"));
    QCOMPARE(store.filtered(), PromptFilter::filterNaive(store.prompts(), "ärger", {}, false));
    // The added "ÄRGER" and the edited "ärger" both match, since matching folds case in non-ASCII
    // letters as well.
    QCOMPARE(store.filteredCount(), 2);
    store.setQuery(QStringLiteral("Prompt 1"));
    QCOMPARE(store.filtered(), PromptFilter::filterNaive(store.prompts(), "Prompt 1", {}, false));
}

void TestPromptStoreViews::pageModelFollowsTheStore()
{
    const QList<Prompt> prompts = numbered(23);
    PromptStore &store = load({});
    PromptPageModel *model = store.currentPage();
    // Checks after every change that the model's rows and signals stay consistent, and reports any
    // failure as a test failure.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->rowCount(), 0);
    store.importJson(QString::fromUtf8(PromptJson::writeArray(prompts)));
    // The import reaches the model later, so the check retries until ten rows appear on page 1.
    QTRY_COMPARE(model->rowCount(), 10);
    store.setPage(3);
    // Page 3 of 23 prompts holds prompts 20 to 22, so it has three rows and the first row is
    // prompt 20.
    QCOMPARE(model->rowCount(), 3);
    const QModelIndex first = model->index(0);
    QCOMPARE(model->data(first, PromptPageModel::PromptIdRole).toString(), prompts[20].id());
    QCOMPARE(model->data(first, PromptPageModel::TitleRole).toString(), prompts[20].title());
    QCOMPARE(model->data(first, PromptPageModel::FavoriteRole).toBool(), false);
    QVERIFY(!model->data(first, PromptPageModel::UpdatedAtRole).isValid());
    QCOMPARE(model->roleNames().value(PromptPageModel::PromptIdRole), QByteArray("promptId"));
    // Custom roles start right after Qt::UserRole.
    QCOMPARE(int(PromptPageModel::PromptIdRole), Qt::UserRole + 1);
    store.toggleFavorite(prompts[21].id());
    // Prompt 21 is row 1 of the page, and its favourite change reaches the model.
    QCOMPARE(model->data(model->index(1), PromptPageModel::FavoriteRole).toBool(), true);
    store.setQuery("nothing");
    // A query that matches nothing leaves the page model empty.
    QCOMPARE(model->rowCount(), 0);
    store.flushPendingSaves();
}

QTEST_MAIN(TestPromptStoreViews)
#include "tst_prompt_store_views.moc"
