#include "models/prompt_json.h"
#include "prompt_fixtures.h"
#include "services/logging_service.h"
#include "store/atomic_file.h"
#include "store/library_base_file.h"
#include "store/library_view.h"
#include "store/prompt_library.h"
#include "temp_home.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Fixtures;

// The library follows changes another program makes to its file, and merges them with its own.
class TestLibraryOutsideChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void promptAddedOutsideIsMergedWithoutWriteBack();
    void viewRowsChangeInPlace();
    void ownWritesAndServiceFilesAreNotMerged();
    void sameEditOnBothSidesKeepsBothTexts();
    void deletionsTravelButNeverBeatAnEdit();
    void halfWrittenFileIsReadAgain();
    void fileThatStaysUnreadableIsSetAside();
    void conflictCopyIsMergedAndMovedAside();
    void changesMadeWhileClosedAreToldAtStart();

private:
    // A new library on the same file, as at the next start of the app.
    void restart();
    QString libraryFile() const { return m_home->path() + QStringLiteral("/synced/prompts.json"); }
    QList<Prompt> onDisk() const { return PromptJson::readArray(readFile(libraryFile())).prompts.toList(); }
    void writeOutside(const QList<Prompt> &prompts) const;
    QStringList titles(const PromptList &prompts) const;
    QStringList contents(const QList<Prompt> &prompts) const;

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PromptLibrary> m_library;
    QList<Prompt> m_start;
};

void TestLibraryOutsideChanges::initTestCase()
{
    LoggingService::instance().init();
}

void TestLibraryOutsideChanges::init()
{
    m_home = std::make_unique<TempHome>();
    m_start = numbered(3);
    const QString file = libraryFile();
    m_library = std::make_unique<PromptLibrary>([file] { return file; });
    QVERIFY(loadInto(*m_library, file, m_start));
    m_library->followOutsideChanges();
}

void TestLibraryOutsideChanges::cleanup()
{
    m_library.reset();
    m_home.reset();
}

void TestLibraryOutsideChanges::writeOutside(const QList<Prompt> &prompts) const
{
    QString error;
    QVERIFY2(AtomicFile::replace(libraryFile(), PromptJson::writeArray(prompts), &error),
             qPrintable(error));
}

QStringList TestLibraryOutsideChanges::titles(const PromptList &prompts) const
{
    QStringList result;
    for (const Prompt &p : prompts)
        result.append(p.title());
    return result;
}

QStringList TestLibraryOutsideChanges::contents(const QList<Prompt> &prompts) const
{
    QStringList result;
    for (const Prompt &p : prompts)
        result.append(p.content());
    return result;
}

void TestLibraryOutsideChanges::promptAddedOutsideIsMergedWithoutWriteBack()
{
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QSignalSpy inserted(m_library.get(), &PromptLibrary::promptsInserted);
    QSignalSpy reset(m_library.get(), &PromptLibrary::promptsReset);
    QSignalSpy saved(m_library.get(), &PromptLibrary::saveFinished);
    QList<Prompt> theirs = m_start;
    theirs.append(prompt(QStringLiteral("From outside")));
    writeOutside(theirs);
    const QByteArray written = readFile(libraryFile());

    QVERIFY(merged.wait(5000));
    QCOMPARE(merged.first(), (QVariantList{1, 0, 0, 0}));
    QCOMPARE(titles(m_library->prompts()), titles(theirs));
    QCOMPARE(inserted, (QList<QVariantList>{{3, 1}}));
    QCOMPARE(reset.size(), 0);
    // The file already is the merge: nothing is written back.
    QTest::qWait(1000);
    QCOMPARE(saved.size(), 0);
    QCOMPARE(readFile(libraryFile()), written);

    // A later edit here keeps what came in.
    m_library->add(prompt(QStringLiteral("Here")));
    m_library->flushPendingSaves();
    QCOMPARE(titles(onDisk()), titles(theirs) << QStringLiteral("Here"));
}

void TestLibraryOutsideChanges::viewRowsChangeInPlace()
{
    // 25 prompts: the view shows the second of three pages.
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QList<Prompt> theirs = m_start + numbered(22, QStringLiteral("More "));
    writeOutside(theirs);
    QVERIFY(merged.wait(5000));
    LibraryView view(m_library.get());
    view.setPage(2);
    QCOMPARE(view.paged().first().title(), theirs.at(10).title());

    // Outside, a prompt before the page and one on it are deleted, one is edited, and two
    // are added.
    theirs.removeAt(12);
    theirs.removeAt(1);
    theirs[15] = theirs[15].copyWith({.content = QStringLiteral("edited outside")});
    theirs << prompt(QStringLiteral("New 1")) << prompt(QStringLiteral("New 2"));
    QSignalSpy removed(m_library.get(), &PromptLibrary::promptsRemoved);
    QSignalSpy inserted(m_library.get(), &PromptLibrary::promptsInserted);
    QSignalSpy changed(m_library.get(), &PromptLibrary::promptChanged);
    QSignalSpy reset(m_library.get(), &PromptLibrary::promptsReset);
    QSignalSpy viewChanged(&view, &LibraryView::changed);
    QSignalSpy rowsReset(view.currentPage(), &QAbstractItemModel::modelReset);
    QSignalSpy rowsRemoved(view.currentPage(), &QAbstractItemModel::rowsRemoved);
    writeOutside(theirs);
    QVERIFY(merged.wait(5000));

    QCOMPARE(merged.last(), (QVariantList{2, 1, 2, 0}));
    QCOMPARE(reset.size(), 0);
    // Bottom up before the change, then top down after it.
    QCOMPARE(removed, (QList<QVariantList>{{12, 1}, {1, 1}}));
    QCOMPARE(inserted, (QList<QVariantList>{{23, 2}}));
    QCOMPARE(changed, (QList<QVariantList>{{15}}));
    QCOMPARE(titles(m_library->prompts()), titles(theirs));
    // The view stays on its page and follows once; its rows move rather than being reset.
    QCOMPARE(view.page(), 2);
    QCOMPARE(viewChanged.size(), 1);
    QCOMPARE(titles(view.paged()), titles(theirs.mid(10, 10)));
    QCOMPARE(rowsReset.size(), 0);
    QVERIFY(!rowsRemoved.isEmpty());
}

void TestLibraryOutsideChanges::ownWritesAndServiceFilesAreNotMerged()
{
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    m_library->add(prompt(QStringLiteral("Mine")));
    m_library->toggleFavorite(m_start.first().id());
    m_library->flushPendingSaves();
    // A sync service's download in progress beside the library.
    QVERIFY(writeFile(QFileInfo(libraryFile()).dir().filePath(".syncthing.prompts.json.tmp"),
                      "[{\"half"));
    QTest::qWait(1500);
    QCOMPARE(merged.size(), 0);
    QCOMPARE(m_library->promptCount(), 4);
    QCOMPARE(onDisk(), m_library->prompts());
}

void TestLibraryOutsideChanges::sameEditOnBothSidesKeepsBothTexts()
{
    // Another program changes the first prompt; this library changes it too before it has
    // seen the other's change: its save meets the changed file and merges first.
    QList<Prompt> theirs = m_start;
    theirs[0] = theirs[0].copyWith({.content = QStringLiteral("their text")});
    writeOutside(theirs);
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    m_library->update(m_start[0].copyWith({.content = QStringLiteral("our text")}));

    QTRY_VERIFY_WITH_TIMEOUT(merged.size() == 1, 5000);
    QCOMPARE(merged.first(), (QVariantList{0, 0, 0, 1}));
    m_library->flushPendingSaves();
    QTRY_COMPARE_WITH_TIMEOUT(onDisk(), m_library->prompts(), 5000);
    QCOMPARE(contents(onDisk()).mid(0, 2), (QStringList{"our text", "their text"}));
    QCOMPARE(onDisk().at(1).title(), m_start[0].title() + " (conflict copy)");
    QVERIFY(onDisk().at(1).id() != m_start[0].id());
    QCOMPARE(m_library->promptCount(), 4);
    QCOMPARE(m_library->saveError(), QString());
}

void TestLibraryOutsideChanges::deletionsTravelButNeverBeatAnEdit()
{
    // Here the second prompt is edited; outside, the first and the second are deleted.
    m_library->update(m_start[1].copyWith({.content = QStringLiteral("kept")}));
    m_library->flushPendingSaves();
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QList<Prompt> theirs{m_start[2]};
    // Theirs is based on the file before the edit here: write it as a merge-free rename
    // would leave it, then let the library see it.
    writeOutside(theirs);
    QTRY_VERIFY_WITH_TIMEOUT(merged.size() == 1, 5000);
    // Against the base (the edited file), theirs deleted 1 and 2: both go, as 2 was unchanged
    // there since the base.
    QCOMPARE(titles(m_library->prompts()), titles(theirs));

    // Deleted outside while edited here, unsaved: the edit stays.
    QList<Prompt> now = m_library->prompts().toList();
    m_library->add(prompt(QStringLiteral("New here")));
    writeOutside({});
    m_library->update(now[0].copyWith({.content = QStringLiteral("edited here")}));
    // Nothing came in (the deletion lost to the edit), so nothing is announced; the file
    // gets the library back.
    QTRY_COMPARE_WITH_TIMEOUT(titles(onDisk()), (QStringList{now[0].title(), "New here"}), 5000);
    QVERIFY(contents(onDisk()).contains("edited here"));
    QCOMPARE(merged.size(), 1);
}

void TestLibraryOutsideChanges::halfWrittenFileIsReadAgain()
{
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QVERIFY(AtomicFile::replace(libraryFile(), "[{\"id\": \"cut", nullptr));
    QTest::qWait(500);
    QList<Prompt> theirs = m_start;
    theirs.append(prompt(QStringLiteral("Arrived whole")));
    writeOutside(theirs);
    QTRY_VERIFY_WITH_TIMEOUT(merged.size() == 1, 8000);
    QCOMPARE(titles(m_library->prompts()), titles(theirs));
    const QStringList aside = QFileInfo(libraryFile()).dir().entryList({"*.unreadable-*"});
    QVERIFY2(aside.isEmpty(), qPrintable(aside.join(", ")));
}

void TestLibraryOutsideChanges::fileThatStaysUnreadableIsSetAside()
{
    QSignalSpy setAside(m_library.get(), &PromptLibrary::unreadFileSetAside);
    const QByteArray broken = "[{\"id\": \"not json at all";
    QString error;
    QVERIFY(AtomicFile::replace(libraryFile(), broken, &error));
    QVERIFY(setAside.wait(PromptLibrary::unreadableRetries * PromptLibrary::unreadableRetryMs
                          + 10000));
    QCOMPARE(readFile(setAside.first().first().toString()), broken);
    QCOMPARE(onDisk(), m_library->prompts());
    QCOMPARE(m_library->promptCount(), 3);
}

void TestLibraryOutsideChanges::conflictCopyIsMergedAndMovedAside()
{
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QList<Prompt> copy = m_start;
    copy[2] = copy[2].copyWith({.content = QStringLiteral("other machine")});
    copy.append(prompt(QStringLiteral("Only in the copy")));
    const QString name = QStringLiteral("prompts.sync-conflict-20260302-091527-ABCDEFG.json");
    QVERIFY(writeFile(QFileInfo(libraryFile()).dir().filePath(name), PromptJson::writeArray(copy)));

    QVERIFY(merged.wait(5000));
    // Met as a first meeting: the differing prompt is kept twice, the new one once.
    QCOMPARE(merged.first(), (QVariantList{1, 0, 0, 1}));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QFileInfo(libraryFile()).dir().filePath(name)), 5000);
    QVERIFY(QFile::exists(PromptLibrary::mergedCopiesFolder() + "/" + name));
    QTRY_COMPARE_WITH_TIMEOUT(onDisk().size(), 5, 5000);
    QVERIFY(contents(onDisk()).contains("other machine"));
}

void TestLibraryOutsideChanges::restart()
{
    m_library.reset();
    m_library = std::make_unique<PromptLibrary>([file = libraryFile()] { return file; });
}

void TestLibraryOutsideChanges::changesMadeWhileClosedAreToldAtStart()
{
    // The library as last read or written is kept in the state folder.
    const LibraryBaseFile base(libraryFile());
    QVERIFY(!base.path().startsWith(QFileInfo(libraryFile()).absolutePath()));
    QTRY_COMPARE_WITH_TIMEOUT(readFile(base.path()), readFile(libraryFile()), 5000);
    m_library->add(prompt(QStringLiteral("Saved here")));
    m_library->flushPendingSaves();
    QCOMPARE(readFile(base.path()), readFile(libraryFile()));
    const QList<Prompt> atQuit = m_library->prompts().toList();

    // While the app is closed, another machine's version arrives.
    m_library.reset();
    QList<Prompt> theirs = atQuit;
    theirs.removeAt(1);
    theirs[0] = theirs[0].copyWith({.content = QStringLiteral("changed elsewhere")});
    theirs << prompt(QStringLiteral("Came 1")) << prompt(QStringLiteral("Came 2"));
    writeOutside(theirs);
    const QByteArray arrived = readFile(libraryFile());

    restart();
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    m_library->init();
    m_library->followOutsideChanges();
    QVERIFY(merged.wait(5000));
    QCOMPARE(merged.first(), (QVariantList{2, 1, 1, 0}));
    // The library is the file as it is: nothing is taken back, nothing is written.
    QCOMPARE(m_library->prompts(), theirs);
    m_library->flushPendingSaves();
    QCOMPARE(readFile(libraryFile()), arrived);
    QCOMPARE(readFile(base.path()), arrived);

    // Nothing changed since: nothing is told.
    restart();
    QSignalSpy mergedAgain(m_library.get(), &PromptLibrary::outsideChangeMerged);
    m_library->init();
    m_library->followOutsideChanges();
    QTRY_VERIFY_WITH_TIMEOUT(m_library->isLoaded(), 5000);
    m_library->flushPendingSaves();
    QTest::qWait(200);
    QCOMPARE(mergedAgain.size(), 0);
}

QTEST_GUILESS_MAIN(TestLibraryOutsideChanges)
#include "tst_library_outside_changes.moc"
