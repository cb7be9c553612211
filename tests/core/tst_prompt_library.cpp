// The library file and the editing operations: loading, delayed and immediate saves, the log
// lines, copying aside a file that was not read completely, failed saves and saves at quit.
#include "log_tail.h"
#include "models/prompt_json.h"
#include "prompt_fixtures.h"
#include "services/logging_service.h"
#include "store/library_export.h"
#include "store/library_view.h"
#include "store/library_writer.h"
#include "store/prompt_library.h"
#include "temp_home.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Fixtures;

// Qt Test runs each private slot as one test. It calls initTestCase once, then init before every
// slot, so each test starts with a new temporary folder and no library file.
class TestPromptLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; it fixes the application name, home folder and logging that
    // every later test relies on.
    void initTestCase();
    // Runs before each test slot and gives the test a fresh folder of its own.
    void init();

    void standardLibraryFile();
    void firstStartWritesFileAboutHalfASecondAfterAdd();
    // Qt Test pairs this with loadsLibraryFile by name and runs that test once for each row added
    // here.
    void loadsLibraryFile_data();
    void loadsLibraryFile();
    void loadsLargeAndEscapedLibrariesWhole();
    void changesWithinHalfASecondAreWrittenTogether();
    void atMostOneWriteWaits();
    void updateSavesAtOnceAndNotifiesAfterTheSave();
    void updateOfUnknownIdDoesNothing();
    void addAndRemoveResetPageAndLog();
    void duplicateMakesAFreshCopyAtTheEnd();
    void toggleFavoriteKeepsPageAndUpdatedAt();
    void sharedIds();
    void unreadFileIsCopiedAsideBeforeTheFirstSave();
    void completelyReadFileIsNotCopiedAside();
    void failedSaveIsLoggedAndKeepsState();
    void flushWritesPendingSavesAtOnce();
    void destroyingTheStoreKeepsPendingChanges();

private:
    // Returns a new library reading from libraryFile() and replaces m_view with a view built on
    // that library, so m_view always follows the store made last.
    std::unique_ptr<PromptLibrary> makeStore();
    std::unique_ptr<LibraryView> m_view; // of the library makeStore made last
    // The file sits in a subfolder of the test's folder, so the first save must create that
    // folder; failedSaveIsLoggedAndKeepsState blocks exactly this step.
    QString libraryFile() const { return m_dir->path() + QStringLiteral("/quipkeeper/prompts.json"); }
    // Reads what is on disk right now, apart from the store's memory, so comparing it with
    // prompts() shows whether the save carried every change.
    QList<Prompt> fileContent() const
    {
        return PromptJson::readArray(readFile(libraryFile())).prompts.toList();
    }

    // Set once in initTestCase and shared by all tests; standardLibraryFile expects the default
    // paths to lie under it.
    std::unique_ptr<TempHome> m_home;
    // Replaced in init, which deletes the previous folder and its files because QTemporaryDir
    // removes itself when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPromptLibrary::initTestCase()
{
    // The expected default paths in standardLibraryFile contain this name, so it must be set
    // before any store is made.
    QCoreApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    m_home = std::make_unique<TempHome>();
    // LogTail checks in later tests only see lines if logging was initialised here.
    LoggingService::instance().init();
    QVERIFY(LoggingService::instance().isInitialized());
}

void TestPromptLibrary::init()
{
    // Assigning the new folder destroys the previous one, so a library file left by an earlier
    // test cannot leak into this one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<PromptLibrary> TestPromptLibrary::makeStore()
{
    const QString file = libraryFile();
    // The lambda captures the path by value, so the library's path provider stays valid however
    // long the library lives.
    auto library = std::make_unique<PromptLibrary>([file] { return file; });
    // Assigning m_view destroys the view of the previous library before the new one is used.
    m_view = std::make_unique<LibraryView>(library.get());
    return library;
}

void TestPromptLibrary::standardLibraryFile()
{
    // The default file lies under the home's data folder, in a folder named after the application,
    // then the quipkeeper subfolder.
    QCOMPARE(PromptLibrary::defaultLibraryFile(),
             m_home->path() + QStringLiteral("/.local/share/Quipkeeper/quipkeeper/prompts.json"));
    QCOMPARE(LibraryExport::defaultFolder(),
             m_home->downloads() + QStringLiteral("/Quipkeeper/exports"));
}

void TestPromptLibrary::firstStartWritesFileAboutHalfASecondAfterAdd()
{
    // Created before the store so that it also captures the lines written during init.
    LogTail log;
    auto store = makeStore();
    QSignalSpy changed(m_view.get(), &LibraryView::changed);
    QSignalSpy loaded(store.get(), &PromptLibrary::loaded);
    // Loading is asynchronous: init returns at once and the loaded signal reports the end, which
    // is why isLoaded is still false on the next line.
    store->init();
    QVERIFY(!store->isLoaded());
    QVERIFY(loaded.wait(5000));
    // Finishing the load notifies the view exactly once, even when nothing was found.
    QCOMPARE(changed.size(), 1);
    QVERIFY(store->prompts().isEmpty());
    // A missing file counts as a complete load, so a later save will not copy anything aside.
    QVERIFY(store->loadedCompletely());
    QVERIFY(log.contains(QStringLiteral("INFO: Initializing PromptStore\n")));
    QVERIFY(log.contains(QStringLiteral("INFO: No existing prompt data found\n")));
    // Loading never creates the file; only the first change does.
    QVERIFY(!QFileInfo::exists(libraryFile()));

    const Prompt added = prompt(QStringLiteral("First"));
    QElapsedTimer clock;
    // The clock starts before add so that the elapsed time also covers the add call itself.
    clock.start();
    store->add(added);
    QTest::qWait(250);
    // qWait can overrun on a loaded machine, so the check that nothing was written yet only runs
    // while clearly under the delay: after 250 ms the file must be absent, but at 470 ms the check
    // is skipped.
    if (clock.elapsed() < 450)
        QVERIFY2(!QFileInfo::exists(libraryFile()), "written before the delay was over");
    // The delayed save must then appear within 1.5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(libraryFile()), 1500);
    QCOMPARE(fileContent(), QList<Prompt>{added});
    QVERIFY(log.contains(QStringLiteral("INFO: Adding new prompt: First\n")));
}

void TestPromptLibrary::loadsLibraryFile_data()
{
    // bytes is the file content; count is the number of prompts expected after loading, or -1 to
    // skip that check; complete is the expected loadedCompletely().
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("complete");

    // Serialises two prompts and drops the last byte, the closing bracket, so a row can append
    // more elements and close the array itself.
    const QByteArray two = PromptJson::writeArray(numbered(2)).chopped(1);
    QTest::newRow("empty array") << QByteArray("[]") << 0 << true;
    QTest::newRow("white space around") << QByteArray(" \n[]\n") << 0 << true;
    // Elements before the bad one are kept: two prompts load, but the load is not complete.
    QTest::newRow("third element lacks id")
        << two + QByteArray(R"(,{"title":"no id"}])") << 2 << false;
    QTest::newRow("third element not an object") << two + QByteArray(",42]") << 2 << false;
    // A field of the wrong type rejects that element, so none of the prompts in this row loads.
    QTest::newRow("title is a number") << QByteArray(R"([{"id":"a","title":5}])") << 0 << false;
    QTest::newRow("tags is text") << QByteArray(R"([{"id":"a","tags":"x"}])") << 0 << false;
    QTest::newRow("createdAt is a number")
        << QByteArray(R"([{"id":"a","createdAt":1}])") << 0 << false;
    QTest::newRow("not JSON") << QByteArray("[{\"id\":\"a\"") << 0 << false;
    QTest::newRow("an object") << QByteArray(R"({"id":"a"})") << 0 << false;
    QTest::newRow("empty file") << QByteArray() << 0 << false;
    // The count is -1 because only the incomplete load and the error are checked here.
    QTest::newRow("invalid UTF-8") << QByteArray("[{\"id\":\"\xff\xfe\"}]") << -1 << false;
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\x7f", 4) << 0 << false;
    // Escaped lone surrogates are accepted, and the one element loads completely.
    QTest::newRow("lone surrogate escapes")
        << QByteArray(R"([{"id":"\ud800","title":"a\udc00","tags":["\udbff"]}])") << 1 << true;
}

void TestPromptLibrary::loadsLibraryFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(bool, complete);

    // The file is written before the store exists, so init reads exactly these bytes.
    QVERIFY(writeFile(libraryFile(), bytes));
    LogTail log;
    auto store = makeStore();
    QSignalSpy changed(m_view.get(), &LibraryView::changed);
    QSignalSpy loaded(store.get(), &PromptLibrary::loaded);
    store->init();
    QVERIFY(loaded.wait(5000));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(store->loadedCompletely(), complete);
    // A negative count skips the size check; see the invalid UTF-8 row.
    if (count >= 0)
        QCOMPARE(store->prompts().size(), count);
    // A complete load logs the count and no error; an incomplete one logs the error line, never
    // the count line, and keeps a non-empty loadError.
    if (complete) {
        QVERIFY(log.contains(QStringLiteral("INFO: Loaded %1 prompts from storage\n").arg(count)));
    } else {
        QVERIFY(log.contains(QStringLiteral("ERROR: Error initializing PromptStore\nError: ")));
        QVERIFY(!log.contains(QStringLiteral("prompts from storage")));
        QVERIFY(!store->loadError().isEmpty());
    }
    QCOMPARE(readFile(libraryFile()), bytes); // loading never writes
}

// The file is read piece by piece: elements cut at the end of a piece, multi-byte characters
// and escapes (the lone surrogates our writer emits among them) must come out whole.
void TestPromptLibrary::loadsLargeAndEscapedLibrariesWhole()
{
    QList<Prompt> prompts;
    // Each text holds lone surrogates, quotes, control characters and multi-byte text, so read
    // boundaries can fall inside any of them.
    const QString odd = QString(QChar(0xd800)) + "x" + QChar(0xdc00) + " \"q\"\n\t写作 😀";
    for (int i = 0; i < 3000; ++i) {
        // Content repeats odd one to seven times, so element sizes vary and pieces break at
        // different places.
        prompts.append(numbered(1, odd + QString::number(i)).first().copyWith(
            {.content = odd.repeated(1 + i % 7), .tags = QStringList{odd, QString::number(i % 5)}}));
    }
    const QByteArray bytes = PromptJson::writeArray(prompts);
    // Makes sure the file is larger than 786,432 bytes, so reading it takes many pieces.
    QVERIFY(bytes.size() > 3 * 256 * 1024);
    // The first pass loads the intact file; the second adds an element without an id at the end,
    // which must be dropped while the 3000 good prompts still load.
    for (const QByteArray &file : {bytes, bytes.chopped(1) + ",{\"title\":\"no id\"}]"}) {
        QVERIFY(writeFile(libraryFile(), file));
        auto store = makeStore();
        QSignalSpy loaded(store.get(), &PromptLibrary::loaded);
        store->init();
        QVERIFY(loaded.wait(10000));
        // Only the intact file loads completely.
        QCOMPARE(store->loadedCompletely(), file == bytes);
        QCOMPARE(store->prompts(), prompts);
        // Every text contains a lone low surrogate followed by a space, a quote and "q", so this
        // query in a different case matches all 3000 prompts, which checks that surrogates and
        // case folding survive loading.
        m_view->setQuery(QString(QChar(0xdc00)) + " \"Q");
        QCOMPARE(m_view->filteredCount(), 3000);
    }
}

void TestPromptLibrary::changesWithinHalfASecondAreWrittenTogether()
{
    auto store = makeStore();
    QVERIFY(loadInto(*store, libraryFile(), numbered(2)));
    QSignalSpy saved(store.get(), &PromptLibrary::saveFinished);
    const Prompt added = prompt(QStringLiteral("Added"));
    // Three edits in a row: after add the order is first, second, Added; removing index 1 removes
    // the second prompt and leaves the favourited first prompt and Added.
    store->add(added);
    store->toggleFavorite(store->prompts().first().id());
    store->remove(store->prompts().at(1).id());
    // Waits until the delayed save has run, then waits past a further delay to catch any late
    // save.
    QTRY_VERIFY_WITH_TIMEOUT(!store->hasUnsavedChanges(), 3000);
    QTest::qWait(700);
    // Each change scheduled its save; the saves that found a write waiting joined it.
    QVERIFY(saved.size() >= 1 && saved.size() <= 3);
    // Each saveFinished carries the success flag, and every save must have succeeded.
    for (const QList<QVariant> &args : saved)
        QVERIFY(args.first().toBool());
    QCOMPARE(fileContent(), store->prompts());
    QCOMPARE(store->prompts().size(), 2);
    QVERIFY(store->prompts().first().favorite());
    QCOMPARE(store->prompts().last(), added);
}

void TestPromptLibrary::atMostOneWriteWaits()
{
    QList<Prompt> library = numbered(3);
    // The writer reads the library through this reference when a write starts, so the file holds
    // the list as it was at that moment.
    LibraryWriter writer([&library] { return library; });
    QSignalSpy saved(&writer, &LibraryWriter::saveFinished);
    // The worker is busy: every save asked for meanwhile joins the one write that waits.
    QSemaphore busy;
    // The semaphore starts with no resources, so this job blocks the worker until busy.release()
    // below.
    writer.run([&busy] { busy.acquire(); });
    // Fifty edits, each marked and asked to save while the worker is still blocked.
    for (int i = 0; i < 50; ++i) {
        library.append(prompt(QStringLiteral("Edit %1").arg(i)));
        writer.noteEdit();
        writer.saveNow(libraryFile());
    }
    busy.release();
    // flush returns once the waiting write is done, so the file can be checked right after it.
    writer.flush(libraryFile(), false);
    // Delivers the saveFinished signal to the spy before it is counted.
    QCoreApplication::processEvents();
    // Fifty save requests produced a single write.
    QCOMPARE(saved.size(), 1);
    QVERIFY(!writer.hasUnsavedChanges());
    QCOMPARE(fileContent(), library); // the library as it was when the write started
}

void TestPromptLibrary::updateSavesAtOnceAndNotifiesAfterTheSave()
{
    auto store = makeStore();
    QVERIFY(loadInto(*store, libraryFile(), numbered(3)));
    // Page and query are set before the spies start, so only the effects of update are counted.
    m_view->setPage(1);
    m_view->setQuery(QStringLiteral("prompt"));
    QSignalSpy changed(m_view.get(), &LibraryView::changed);
    QSignalSpy saved(store.get(), &PromptLibrary::saveFinished);
    LogTail log;
    const Prompt edited = store->prompts().at(1).copyWith(
        {.title = QStringLiteral("Edited"), .updatedAt = Timestamp::nowLocal()});
    // update changes memory at once but delays the view's notification until its save has
    // finished.
    store->update(edited);
    QCOMPARE(changed.size(), 0); // the save notifies
    QCOMPARE(store->prompts().at(1), edited);
    // The save arrives within 400 ms, sooner than the delay that add waits, so update saves at
    // once.
    QVERIFY(saved.wait(400));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(fileContent().at(1), edited);
    QCOMPARE(m_view->query(), QStringLiteral("prompt"));
    // An update writes no log line.
    QCOMPARE(log.text(), QString());
    // The edited prompt no longer matches the search.
    QCOMPARE(m_view->filtered().size(), 2);
}

void TestPromptLibrary::updateOfUnknownIdDoesNothing()
{
    auto store = makeStore();
    QVERIFY(loadInto(*store, libraryFile(), numbered(1)));
    // With the file gone, any save would create it again, so its absence below proves that no save
    // ran.
    QVERIFY(QFile::remove(libraryFile()));
    QSignalSpy changed(m_view.get(), &LibraryView::changed);
    LogTail log;
    store->update(prompt(QStringLiteral("Stranger")));
    // Waits longer than the save delay.
    QTest::qWait(700);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!QFileInfo::exists(libraryFile()));
    QCOMPARE(log.text(), QString());
}

void TestPromptLibrary::addAndRemoveResetPageAndLog()
{
    auto store = makeStore();
    // 25 prompts give three pages of ten.
    QVERIFY(loadInto(*store, libraryFile(), numbered(25)));
    m_view->setPage(3);
    QCOMPARE(m_view->page(), 3);
    QSignalSpy changed(m_view.get(), &LibraryView::changed);
    LogTail log;
    const Prompt added = prompt(QStringLiteral("Newest"));
    store->add(added);
    // add notifies once and goes back to page 1, and the new prompt goes to the end.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_view->page(), 1);
    QCOMPARE(store->prompts().last(), added);
    // With 26 prompts there are still three pages, so 99 is clamped to 3, and the last page ends
    // with the added prompt.
    m_view->setPage(99);
    QCOMPARE(m_view->page(), 3);
    QCOMPARE(m_view->paged().last(), added);

    // Removing an unknown id still logs, notifies and resets the page; the count of 3 covers add,
    // setPage and this remove.
    store->remove(QStringLiteral("no such id"));
    QCOMPARE(changed.size(), 3);
    QCOMPARE(m_view->page(), 1);
    QCOMPARE(store->prompts().size(), 26);
    QVERIFY(log.contains(QStringLiteral("INFO: Removing prompt with id: no such id\n")));
    store->remove(added.id());
    QCOMPARE(store->prompts().size(), 25);
    QVERIFY(!store->prompts().contains(added));
}

void TestPromptLibrary::duplicateMakesAFreshCopyAtTheEnd()
{
    auto store = makeStore();
    // The original is a favourite with tags and has updatedAt set, so the test can show which
    // fields the copy keeps and which it resets.
    const Prompt original = prompt(QStringLiteral("Weekly report"), {"writing", "work"}, true,
                                   QStringLiteral("Summarise {notes}"))
                                .copyWith({.updatedAt = Timestamp::nowLocal()});
    QVERIFY(loadInto(*store, libraryFile(), {original, prompt(QStringLiteral("Other"))}));
    LogTail log;
    // Taken before duplicate, so the copy's createdAt must not be earlier than this.
    const qint64 before = Timestamp::nowLocal().microsSinceEpoch();
    store->duplicate(original);
    const Prompt copy = store->prompts().last();
    QCOMPARE(store->prompts().size(), 3);
    QVERIFY(copy.id() != original.id());
    // The copy gets a new id 36 characters long.
    QCOMPARE(copy.id().size(), 36);
    QCOMPARE(copy.title(), original.title());
    QCOMPARE(copy.content(), original.content());
    QCOMPARE(copy.tags(), original.tags());
    // Favourite, title, content and tags are copied; updatedAt is cleared and createdAt is a new
    // local time.
    QVERIFY(copy.favorite());
    QVERIFY(!copy.updatedAt().has_value());
    QVERIFY(copy.createdAt().microsSinceEpoch() >= before);
    QVERIFY(!copy.createdAt().isUtc());
    QVERIFY(log.contains(QStringLiteral("INFO: Adding new prompt: Weekly report\n")));
}

void TestPromptLibrary::toggleFavoriteKeepsPageAndUpdatedAt()
{
    auto store = makeStore();
    QList<Prompt> prompts = numbered(15);
    // Gives prompt 12 a fixed updatedAt so the test can check that toggling leaves it alone.
    prompts[12] = prompts[12].copyWith({.updatedAt = Timestamp(1'700'000'000'123'456, true)});
    QVERIFY(loadInto(*store, libraryFile(), prompts));
    // Page 2 holds indices 10 to 19, so prompt 12 is on it.
    m_view->setPage(2);
    QSignalSpy changed(m_view.get(), &LibraryView::changed);
    LogTail log;
    store->toggleFavorite(prompts[12].id());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_view->page(), 2);
    QVERIFY(store->prompts().at(12).favorite());
    QCOMPARE(store->prompts().at(12).updatedAt(), prompts[12].updatedAt());
    QVERIFY(log.contains(QStringLiteral("INFO: Toggling favorite for prompt id: %1\n")
                             .arg(prompts[12].id())));

    // An unknown id is logged but sends no notification, so the count stays at 1.
    store->toggleFavorite(QStringLiteral("missing"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(log.contains(QStringLiteral("INFO: Toggling favorite for prompt id: missing\n")));
}

void TestPromptLibrary::sharedIds()
{
    auto store = makeStore();
    const Prompt a = prompt(QStringLiteral("A")).copyWith({.id = QStringLiteral("same")});
    const Prompt b = prompt(QStringLiteral("B")).copyWith({.id = QStringLiteral("same")});
    const Prompt c = prompt(QStringLiteral("C"));
    // Two prompts share an id, at positions 0 and 2.
    QVERIFY(loadInto(*store, libraryFile(), {a, c, b}));

    // toggleFavorite and update act only on the first prompt with the id; update writes b's new
    // title into position 0 and leaves b unchanged.
    store->toggleFavorite(QStringLiteral("same"));
    QVERIFY(store->prompts().at(0).favorite());
    QVERIFY(!store->prompts().at(2).favorite());
    store->update(b.copyWith({.title = QStringLiteral("B edited")}));
    QCOMPARE(store->prompts().at(0).title(), QStringLiteral("B edited"));
    QCOMPARE(store->prompts().at(2).title(), QStringLiteral("B"));
    // remove drops every prompt with the id, leaving only c.
    store->remove(QStringLiteral("same"));
    QCOMPARE(store->prompts(), QList<Prompt>{c});
    store->flushPendingSaves();
    QCOMPARE(fileContent(), QList<Prompt>{c});
}

void TestPromptLibrary::unreadFileIsCopiedAsideBeforeTheFirstSave()
{
    // Two good prompts and an element without an id, so the load keeps two and is incomplete.
    const QByteArray original = PromptJson::writeArray(numbered(2)).chopped(1)
                                + QByteArray(R"(,{"title":"lost id"}])");
    QVERIFY(writeFile(libraryFile(), original));
    LogTail log;
    auto store = makeStore();
    QSignalSpy loaded(store.get(), &PromptLibrary::loaded);
    store->init();
    QVERIFY(loaded.wait(5000));
    QCOMPARE(store->prompts().size(), 2);

    store->add(prompt(QStringLiteral("New")));
    // The first save after an incomplete load first copies the old file aside, then writes.
    store->flushPendingSaves();
    QCoreApplication::processEvents();
    const QDir folder(QFileInfo(libraryFile()).absolutePath());
    const QStringList aside = folder.entryList({QStringLiteral("prompts.unreadable-*.json")});
    QCOMPARE(aside.size(), 1);
    // The copy's name holds a date and time with dashes in place of colons.
    QVERIFY(QRegularExpression(
                QStringLiteral(R"(^prompts\.unreadable-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.json$)"))
                .match(aside.first())
                .hasMatch());
    const QString asidePath = folder.filePath(aside.first());
    // The copy is byte for byte the file as it was before the save.
    QCOMPARE(readFile(asidePath), original);
    QVERIFY(log.contains(QStringLiteral("WARNING: ")));
    QVERIFY(log.contains(asidePath));
    // The saved file holds the two kept prompts plus the new one; the element without an id
    // survives only in the copy.
    QCOMPARE(fileContent().size(), 3);

    // Only the first save copies; the file now holds what was saved.
    store->add(prompt(QStringLiteral("Newer")));
    store->flushPendingSaves();
    QCOMPARE(folder.entryList({QStringLiteral("prompts.unreadable-*.json")}).size(), 1);
    QCOMPARE(fileContent().size(), 4);
}

void TestPromptLibrary::completelyReadFileIsNotCopiedAside()
{
    auto store = makeStore();
    QVERIFY(loadInto(*store, libraryFile(), numbered(2)));
    store->add(prompt(QStringLiteral("New")));
    store->flushPendingSaves();
    const QDir folder(QFileInfo(libraryFile()).absolutePath());
    // After a complete load the folder holds only prompts.json: no copy and no leftover files.
    QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("prompts.json")});
}

void TestPromptLibrary::failedSaveIsLoggedAndKeepsState()
{
    // The library's folder cannot be made: a file stands where it should be.
    const QString blocker = m_dir->path() + QStringLiteral("/blocked");
    // A plain file takes the place where the library's folder would be created.
    QVERIFY(writeFile(blocker, "x"));
    const QString file = blocker + QStringLiteral("/quipkeeper/prompts.json");
    PromptLibrary store([file] { return file; });
    QSignalSpy loaded(&store, &PromptLibrary::loaded);
    // Loading still succeeds, because a missing file is not an error.
    store.init();
    QVERIFY(loaded.wait(5000));

    LogTail log;
    QSignalSpy saved(&store, &PromptLibrary::saveFinished);
    QSignalSpy inserted(&store, &PromptLibrary::promptsInserted);
    store.add(prompt(QStringLiteral("Kept")));
    QVERIFY(saved.wait(3000));
    // The save reports failure, yet the prompt stays inserted and in memory and the error is
    // logged.
    QCOMPARE(saved.first().first().toBool(), false);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(store.prompts().size(), 1);
    QVERIFY(log.contains(QStringLiteral("ERROR: Error saving prompts\nError: ")));
}

void TestPromptLibrary::flushWritesPendingSavesAtOnce()
{
    auto store = makeStore();
    QVERIFY(loadInto(*store, libraryFile(), {}));
    const Prompt added = prompt(QStringLiteral("Quick"));
    QElapsedTimer clock;
    clock.start();
    store->add(added);
    store->toggleFavorite(added.id());
    // flush writes the pending add and toggle at once instead of waiting for the delay.
    store->flushPendingSaves();
    // Well under the save delay, so the file came from flush and not from the timer.
    QVERIFY(clock.elapsed() < 450);
    QCOMPARE(fileContent(), store->prompts());
    QVERIFY(fileContent().first().favorite());
}

void TestPromptLibrary::destroyingTheStoreKeepsPendingChanges()
{
    auto store = makeStore();
    QVERIFY(loadInto(*store, libraryFile(), {}));
    store->add(prompt(QStringLiteral("Last words")));
    // Destroying the store writes the change that was still waiting to be saved.
    store.reset();
    QCOMPARE(fileContent().size(), 1);
}

QTEST_MAIN(TestPromptLibrary)
#include "tst_prompt_library.moc"
