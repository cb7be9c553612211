// Moving the library to a folder the user picks: real files in a temporary home, the real
// preferences, the real single-instance check; and the real app started on the preference.
#include "app_process.h"
#include "file_size_limit.h"
#include "library_location.h"
#include "models/prompt_json.h"
#include "prompt_fixtures.h"
#include "services/logging_service.h"
#include "single_instance.h"
#include "startup_library.h"
#include "store/atomic_file.h"
#include "store/library_view.h"
#include "store/prompt_library.h"
#include "temp_home.h"

#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Fixtures;

class TestLibraryLocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void libraryThereIsMergedKeepingBothTexts();
    void emptyFolderGetsACopy();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void savesAndOutsideChangesFollowTheNewFile();
    void movingBackToAnEarlierFolderTellsNoOutsideChange();
    void editDuringTheMoveIsKept();
    void singleInstanceCheckFollows();
    void libraryOfAnotherWindowIsNotTaken();
    void preferenceChoosesTheLibraryAtStart();

private:
    QString oldFile() const { return m_home->path() + QStringLiteral("/old/prompts.json"); }
    QString folder(const QString &name) const { return m_home->path() + u'/' + name; }
    static QList<Prompt> onDisk(const QString &file)
    {
        return PromptJson::readArray(readFile(file)).prompts.toList();
    }
    static QStringList titles(const PromptList &prompts);
    // Picks the folder and waits for the outcome; true when the library moved.
    bool choose(const QString &folder);
    static QString preference();

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PromptLibrary> m_library;
    std::unique_ptr<LibraryView> m_view;
    std::unique_ptr<LibraryLocation> m_location;
    QList<Prompt> m_start;
};

void TestLibraryLocation::initTestCase()
{
    // One home for the whole run: Qt decides where the preferences live once per process.
    m_home = std::make_unique<TempHome>();
    QCoreApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    LoggingService::instance().init();
}

void TestLibraryLocation::init()
{
    QSettings(QStringLiteral("Quipkeeper"), QStringLiteral("Quipkeeper")).remove(StartupLibrary::preferenceKey);
    m_start = {prompt(QStringLiteral("Shared")), prompt(QStringLiteral("Edited"), {}, false, QStringLiteral("ours")),
               prompt(QStringLiteral("Only ours"), {QStringLiteral("mine")})};
    const QString file = oldFile();
    m_library = std::make_unique<PromptLibrary>([file] { return file; });
    QVERIFY(loadInto(*m_library, file, m_start));
    // As the window runs it.
    m_library->followOutsideChanges();
    m_view = std::make_unique<LibraryView>(m_library.get());
    m_location = std::make_unique<LibraryLocation>(m_library.get());
}

void TestLibraryLocation::cleanup()
{
    LibraryLocation::useSingleInstance(nullptr);
    m_location.reset();
    m_view.reset();
    m_library.reset();
    // The home's folders and files but the preferences and the log.
    const QDir home(m_home->path());
    for (const QString &name : home.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name == QStringLiteral("Documents") || name == QStringLiteral(".config"))
            continue;
        if (!QFile::remove(folder(name)))
            QDir(folder(name)).removeRecursively();
    }
}

QStringList TestLibraryLocation::titles(const PromptList &prompts)
{
    QStringList result;
    for (const Prompt &p : prompts)
        result.append(p.title());
    return result;
}

QString TestLibraryLocation::preference()
{
    return QSettings(QStringLiteral("Quipkeeper"), QStringLiteral("Quipkeeper"))
        .value(StartupLibrary::preferenceKey)
        .toString();
}

bool TestLibraryLocation::choose(const QString &folder)
{
    QSignalSpy switched(m_location.get(), &LibraryLocation::switched);
    QSignalSpy failed(m_location.get(), &LibraryLocation::switchFailed);
    m_location->chooseFolder(QUrl::fromLocalFile(folder).toString());
    if (!QTest::qWaitFor([&] { return switched.size() + failed.size() > 0; }, 10000))
        return false;
    return !switched.isEmpty();
}

void TestLibraryLocation::libraryThereIsMergedKeepingBothTexts()
{
    // The other library has one prompt in common, one in another version and one of its own.
    Prompt theirsEdited = m_start.at(1).copyWith({.content = QStringLiteral("theirs")});
    const QList<Prompt> theirs = {m_start.at(0), theirsEdited, prompt(QStringLiteral("Only theirs"))};
    const QString target = folder(QStringLiteral("synced")) + QStringLiteral("/prompts.json");
    QVERIFY(writeFile(target, PromptJson::writeArray(theirs)));
    const QByteArray oldBytes = readFile(oldFile());

    QSignalSpy switched(m_location.get(), &LibraryLocation::switched);
    QSignalSpy reset(m_library.get(), &PromptLibrary::promptsReset);
    QSignalSpy inserted(m_library.get(), &PromptLibrary::promptsInserted);
    QVERIFY(choose(folder(QStringLiteral("synced"))));

    QCOMPARE(switched.first().at(0).toString(), target);
    QCOMPARE(switched.first().at(1).toBool(), true); // merged
    QCOMPARE(switched.first().at(2).toInt(), 1);     // added: "Only theirs"
    QCOMPARE(switched.first().at(4).toInt(), 1);     // conflicts: theirs' "Edited"
    const QStringList expected = {"Shared", "Edited", "Edited (conflict copy)", "Only ours", "Only theirs"};
    QCOMPARE(titles(m_library->prompts()), expected);
    QCOMPARE(m_library->prompts().at(1).content(), QStringLiteral("ours"));
    QCOMPARE(m_library->prompts().at(2).content(), QStringLiteral("theirs"));
    // The views keep their rows: the copy beside ours and theirs at the end come in.
    QCOMPARE(reset.size(), 0);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted.at(0), (QVariantList{2, 1}));
    QCOMPARE(inserted.at(1), (QVariantList{4, 1}));
    QCOMPARE(m_view->filteredCount(), 5);
    // Written there at once; the old file is left as it was.
    QCOMPARE(titles(onDisk(target)), expected);
    QCOMPARE(readFile(oldFile()), oldBytes);
    QCOMPARE(m_library->libraryFile(), target);
    QCOMPARE(m_location->libraryFile(), target);
    QCOMPARE(preference(), target);
}

void TestLibraryLocation::emptyFolderGetsACopy()
{
    const QByteArray oldBytes = readFile(oldFile());
    QSignalSpy reset(m_library.get(), &PromptLibrary::promptsReset);
    QSignalSpy switched(m_location.get(), &LibraryLocation::switched);
    QVERIFY(QDir().mkpath(folder(QStringLiteral("empty"))));
    QVERIFY(choose(folder(QStringLiteral("empty"))));

    const QString target = folder(QStringLiteral("empty")) + QStringLiteral("/prompts.json");
    QCOMPARE(switched.first().at(1).toBool(), false);
    QCOMPARE(readFile(target), oldBytes);
    QCOMPARE(readFile(oldFile()), oldBytes);
    QCOMPARE(m_library->prompts(), m_start);
    QCOMPARE(reset.size(), 0); // the same library: the views keep their rows
    QCOMPARE(preference(), target);
}

void TestLibraryLocation::failureChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("library there does not parse") << "unreadable";
    QTest::newRow("disk full") << "full";
}

void TestLibraryLocation::failureChangesNothing()
{
    QFETCH(QString, kind);
    const QString picked = folder(QStringLiteral("picked"));
    const QString target = picked + QStringLiteral("/prompts.json");
    if (kind == QStringLiteral("file"))
        QVERIFY(writeFile(picked, "in the way"));
    else if (kind == QStringLiteral("unreadable"))
        QVERIFY(writeFile(target, "[{\"id\":\"half"));
    else
        QVERIFY(QDir().mkpath(picked));
    const QByteArray targetBefore = readFile(target);
    const QByteArray oldBytes = readFile(oldFile());

    QSignalSpy failed(m_location.get(), &LibraryLocation::switchFailed);
    {
        std::optional<FileSizeLimit> full;
        if (kind == QStringLiteral("full"))
            full.emplace(100);
        QVERIFY(!choose(picked));
    }
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(), target);
    const QString error = failed.first().at(1).toString();
    QVERIFY(!error.isEmpty());
    if (kind == QStringLiteral("full"))
        QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
    QCOMPARE(failed.first().at(2).toBool(), false);
    QCOMPARE(m_library->libraryFile(), oldFile());
    QCOMPARE(m_library->prompts(), m_start);
    QCOMPARE(readFile(target), targetBefore);
    QCOMPARE(readFile(oldFile()), oldBytes);
    QCOMPARE(preference(), QString());
    QVERIFY(!m_location->isBusy());

    // The old library is still the one in use.
    QSignalSpy saved(m_library.get(), &PromptLibrary::saveFinished);
    m_library->add(prompt(QStringLiteral("Still here")));
    m_library->flushPendingSaves();
    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(onDisk(oldFile()).size(), m_start.size() + 1);
}

void TestLibraryLocation::savesAndOutsideChangesFollowTheNewFile()
{
    const QByteArray oldBytes = readFile(oldFile());
    QVERIFY(choose(folder(QStringLiteral("new"))));
    const QString target = folder(QStringLiteral("new")) + QStringLiteral("/prompts.json");

    QSignalSpy saved(m_library.get(), &PromptLibrary::saveFinished);
    m_library->add(prompt(QStringLiteral("After the move")));
    m_library->flushPendingSaves();
    QTRY_VERIFY(!saved.isEmpty());
    QCOMPARE(saved.last().first().toBool(), true);
    QCOMPARE(titles(onDisk(target)).last(), QStringLiteral("After the move"));
    QCOMPARE(readFile(oldFile()), oldBytes);

    // Another program adds to the new file: merged in. Its changes to the old file are not.
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QList<Prompt> outside = onDisk(target);
    outside.append(prompt(QStringLiteral("From outside")));
    QString error;
    QVERIFY(AtomicFile::replace(target, PromptJson::writeArray(outside), &error));
    QVERIFY(AtomicFile::replace(oldFile(), PromptJson::writeArray({prompt(QStringLiteral("Old file only"))}), &error));
    QTRY_COMPARE_WITH_TIMEOUT(merged.size(), 1, 10000);
    QCOMPARE(titles(m_library->prompts()).last(), QStringLiteral("From outside"));
    QTest::qWait(1000);
    QVERIFY(!titles(m_library->prompts()).contains(QStringLiteral("Old file only")));
}

void TestLibraryLocation::movingBackToAnEarlierFolderTellsNoOutsideChange()
{
    // The folder keeps a base from its first use; the library written there on the second
    // move is this window's own, not a change made outside.
    QVERIFY(choose(folder(QStringLiteral("first"))));
    QVERIFY(choose(m_home->path() + QStringLiteral("/old")));
    m_library->add(prompt(QStringLiteral("Added in between")));
    m_library->flushPendingSaves();
    QSignalSpy merged(m_library.get(), &PromptLibrary::outsideChangeMerged);
    QVERIFY(choose(folder(QStringLiteral("first"))));
    QTest::qWait(1000);
    QCOMPARE(merged.size(), 0);
    QCOMPARE(titles(m_library->prompts()).last(), QStringLiteral("Added in between"));
}

void TestLibraryLocation::editDuringTheMoveIsKept()
{
    // The move's result comes back through the event loop: the edit comes before it.
    const QByteArray oldBytes = readFile(oldFile());
    const QString target = folder(QStringLiteral("new")) + QStringLiteral("/prompts.json");
    QVERIFY(writeFile(target, PromptJson::writeArray({prompt(QStringLiteral("Already there"))})));
    QSignalSpy switched(m_location.get(), &LibraryLocation::switched);
    m_location->chooseFolder(folder(QStringLiteral("new")));
    m_library->add(prompt(QStringLiteral("During the move")));
    m_library->toggleFavorite(m_start.at(0).id());
    QTRY_COMPARE(switched.size(), 1);

    const QStringList expected = {"Shared", "Edited", "Only ours", "During the move", "Already there"};
    QCOMPARE(titles(m_library->prompts()), expected);
    QVERIFY(m_library->prompts().at(0).favorite());
    QTRY_COMPARE(titles(onDisk(target)), expected);
    QVERIFY(onDisk(target).at(0).favorite());
    // The saves the edits had scheduled for the old file do not reach it after the move.
    QTest::qWait(PromptLibrary::delayedSaveMs + 500);
    QCOMPARE(readFile(oldFile()), oldBytes);
    QCOMPARE(titles(onDisk(target)), expected);
    QVERIFY(!m_library->hasUnsavedChanges());
}

void TestLibraryLocation::singleInstanceCheckFollows()
{
    SingleInstance instance(oldFile());
    QCOMPARE(instance.claim(1000), SingleInstance::Role::Primary);
    const QString oldSocket = instance.socketPath();
    LibraryLocation::useSingleInstance(&instance);

    QVERIFY(choose(folder(QStringLiteral("new"))));
    QVERIFY(instance.socketPath() != oldSocket);
    QCOMPARE(instance.socketPath(), SingleInstance(folder(QStringLiteral("new")) + QStringLiteral("/prompts.json")).socketPath());
    QVERIFY(!QFileInfo::exists(oldSocket));
    QVERIFY(!QFileInfo::exists(oldSocket + QStringLiteral(".lock")));
    QLocalSocket socket;
    socket.connectToServer(instance.socketPath());
    QVERIFY(socket.waitForConnected(1000));
    // A later start on the old library is a window of its own now.
    SingleInstance later(oldFile());
    QCOMPARE(later.claim(1000), SingleInstance::Role::Primary);
}

void TestLibraryLocation::libraryOfAnotherWindowIsNotTaken()
{
    const QString target = folder(QStringLiteral("other")) + QStringLiteral("/prompts.json");
    QVERIFY(writeFile(target, PromptJson::writeArray({prompt(QStringLiteral("Theirs"))})));
    const QByteArray targetBytes = readFile(target);
    SingleInstance ours(oldFile());
    QCOMPARE(ours.claim(1000), SingleInstance::Role::Primary);
    SingleInstance otherWindow(target);
    QCOMPARE(otherWindow.claim(1000), SingleInstance::Role::Primary);
    LibraryLocation::useSingleInstance(&ours);

    QSignalSpy failed(m_location.get(), &LibraryLocation::switchFailed);
    QVERIFY(!choose(folder(QStringLiteral("other"))));
    QCOMPARE(failed.first().at(2).toBool(), true); // in use
    QCOMPARE(m_library->libraryFile(), oldFile());
    QCOMPARE(readFile(target), targetBytes);
    QVERIFY(QFileInfo::exists(ours.socketPath()));
}

void TestLibraryLocation::preferenceChoosesTheLibraryAtStart()
{
    QVERIFY(choose(folder(QStringLiteral("chosen"))));
    const QString chosen = folder(QStringLiteral("chosen")) + QStringLiteral("/prompts.json");
    QCOMPARE(StartupLibrary::file(QString()), chosen);
    QCOMPARE(StartupLibrary::file(QStringLiteral("/on/the/command/line.json")),
             QStringLiteral("/on/the/command/line.json"));

    // The real app on a home whose preferences name the chosen library; the command line wins.
    TempHome home;
    const QString preferred = home.path() + QStringLiteral("/chosen/prompts.json");
    QVERIFY(writeFile(preferred, PromptJson::writeArray(numbered(2))));
    QVERIFY(writeFile(home.path() + QStringLiteral("/.config/Quipkeeper/Quipkeeper.conf"),
                      "[library]\nfile=" + preferred.toUtf8() + "\n"));
    const QString commandLine = home.path() + QStringLiteral("/cli/prompts.json");
    QVERIFY(writeFile(commandLine, PromptJson::writeArray(numbered(5))));
    const QProcessEnvironment env = AppProcess::environment(home);
    const QString activated = QStringLiteral("INFO: Window brought to the front by a second start\n");
    int activations = 0;
    for (const auto &[arguments, line] :
         {std::pair{QStringList(), QStringLiteral("INFO: Loaded 2 prompts from storage\n")},
          std::pair{QStringList{"--library", commandLine}, QStringLiteral("INFO: Loaded 5 prompts from storage\n")}}) {
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QUIPKEEPER_APP_PATH, arguments);
        QTRY_COMPARE_WITH_TIMEOUT(AppProcess::logCount(home, line), 1, 30000);
        // A second start on the same library finds this window.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QUIPKEEPER_APP_PATH, arguments);
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        ++activations;
        QTRY_COMPARE_WITH_TIMEOUT(AppProcess::logCount(home, activated), activations, 15000);
        QVERIFY(AppProcess::quit(app));
    }
    // A preferred library whose folder is gone (an unmounted disk) gives way to the usual one.
    QVERIFY(QDir(folder(QStringLiteral("chosen"))).removeRecursively());
    QCOMPARE(StartupLibrary::file(QString()), PromptLibrary::defaultLibraryFile());
}

QTEST_MAIN(TestLibraryLocation)
#include "tst_library_location.moc"
