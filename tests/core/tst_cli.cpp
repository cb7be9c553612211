#include "models/prompt.h"
#include "models/prompt_json.h"
#include "models/template_variables.h"
#include "store/library_lock.h"
#include "loaded_library.h"
#include "temp_home.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

// Runs the real quipkeeper-cli on real library files in a temporary home.
namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

Prompt makePrompt(const QString &id, const QString &title, const QString &content,
                  const QStringList &tags, bool favorite)
{
    return Prompt().copyWith({.id = id,
                              .title = title,
                              .content = content,
                              .tags = tags,
                              .createdAt = Timestamp(1'772'000'000'000'000 + id.size(), false),
                              .favorite = favorite});
}

// 25 prompts: titles, contents and tags chosen so that searches, tag filters and the
// favourites switch give different pages.
QList<Prompt> fixturePrompts()
{
    const QList<QStringList> tagSets{{"work", "writing"}, {"writing", "work"}, {"Work"},
                                     {"AI", "ai"},        {QString("旅行")}, {}};
    QList<Prompt> prompts;
    for (int i = 1; i <= 25; ++i) {
        const QString content = i % 4 == 0 ? QStringLiteral("Summarise {notes} for {audience}")
                                            : QStringLiteral("Translate {text} to {lang}");
        prompts.append(makePrompt(QStringLiteral("id-%1").arg(i, 2, 10, QLatin1Char('0')),
                                  i % 5 == 0 ? QStringLiteral("Weekly Report %1").arg(i)
                                             : QStringLiteral("Prompt %1").arg(i),
                                  content, tagSets.at(i % tagSets.size()), i % 3 == 0));
    }
    return prompts;
}

qint64 nowMicros()
{
    return Timestamp::nowLocal().microsSinceEpoch();
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listAgreesWithTheStore_data();
    void listAgreesWithTheStore();
    void listCountsLineInTheAppsLanguage_data();
    void listCountsLineInTheAppsLanguage();
    void tagsAgreeWithTheStore();
    void showAndUnknownId();
    void varsAndFill_data();
    void varsAndFill();
    void fillMissingValue_data();
    void fillMissingValue();
    void fillCopy();
    void exportWritesTheLibraryFormat();
    void importReplacesTheLibrary();
    void importRejectsAndChangesNothing_data();
    void importRejectsAndChangesNothing();
    void addUsesTheEditorRules();
    void addRejectsBlankFields();
    void editChangesTheGivenFields_data();
    void editChangesTheGivenFields();
    void removeTakesEveryGivenId();
    void favoriteTogglesOrSets_data();
    void favoriteTogglesOrSets();
    void duplicateCopiesAsTheWindowDoes();
    void copyPutsTheContentOnTheClipboard();
    void jsonPrintsThePromptAsStored_data();
    void jsonPrintsThePromptAsStored();
    void changesRejectAndKeepTheLibrary_data();
    void changesRejectAndKeepTheLibrary();
    void writersWaitForAWriteUnderWay();
    void unreadableLibraryIsNeverOverwritten();
    void commandLineErrors_data();
    void commandLineErrors();
    void helpAndVersion();

private:
    Run cli(const QStringList &arguments, const QByteArray &input = {},
            const QProcessEnvironment &extra = {}) const;
    void writeLibrary(const QList<Prompt> &prompts) const;
    QByteArray libraryBytes() const;
    QList<Prompt> storedPrompts() const;
    // A stand-in for xclip in a folder of the temporary home that keeps the text it was given
    // in xclip.text and its arguments in xclip.args; the environment finds it on an X11 display.
    QProcessEnvironment fakeXclip() const;
    // A store on the library file, loaded, with the same filters applied as the CLI's list.
    std::unique_ptr<LoadedLibrary> loadStore() const;

    std::unique_ptr<TempHome> m_home;
    QString m_library;
};

void TestCli::init()
{
    m_home = std::make_unique<TempHome>();
    m_library = m_home->path() + "/library/prompts.json";
    writeLibrary(fixturePrompts());
}

void TestCli::cleanup()
{
    m_home.reset();
}

Run TestCli::cli(const QStringList &arguments, const QByteArray &input,
                 const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANGUAGE", "en");
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUIPKEEPER_CLI_PATH), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestCli::writeLibrary(const QList<Prompt> &prompts) const
{
    QDir().mkpath(QFileInfo(m_library).absolutePath());
    QFile file(m_library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PromptJson::writeArray(prompts));
}

QByteArray TestCli::libraryBytes() const
{
    QFile file(m_library);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<Prompt> TestCli::storedPrompts() const
{
    const PromptJson::ReadResult read = PromptJson::readArray(libraryBytes());
    return read.complete ? read.prompts.toList() : QList<Prompt>();
}

QProcessEnvironment TestCli::fakeXclip() const
{
    const QString bin = m_home->path() + "/bin";
    QDir().mkpath(bin);
    QFile xclip(bin + "/xclip");
    if (xclip.open(QIODevice::WriteOnly))
        xclip.write("#!/bin/sh\necho \"$@\" > \"$0.args\"\ncat > \"$0.text\"\n");
    xclip.close();
    xclip.setPermissions(xclip.permissions() | QFile::ExeOwner);
    QProcessEnvironment env;
    env.insert("DISPLAY", ":77");
    env.insert("PATH", bin + ':' + qEnvironmentVariable("PATH"));
    return env;
}

std::unique_ptr<LoadedLibrary> TestCli::loadStore() const
{
    return LoadedLibrary::open(m_library);
}

void TestCli::listAgreesWithTheStore_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<bool>("favorites");
    QTest::addColumn<int>("page");

    QTest::newRow("everything, page 1") << QString() << QStringList() << false << 1;
    QTest::newRow("everything, page 3") << QString() << QStringList() << false << 3;
    QTest::newRow("page beyond the last") << QString() << QStringList() << false << 99;
    QTest::newRow("page 0") << QString() << QStringList() << false << 0;
    QTest::newRow("search trimmed, any case") << "  SUMMARISE " << QStringList() << false << 1;
    QTest::newRow("search across tags") << "work,writing" << QStringList() << false << 1;
    QTest::newRow("one tag, exact case") << QString() << QStringList{"Work"} << false << 1;
    QTest::newRow("two tags") << QString() << QStringList{"work", "writing"} << false << 1;
    QTest::newRow("favourites and search") << "report" << QStringList() << true << 1;
    QTest::newRow("favourites, tag, page 2") << QString() << QStringList{"ai"} << true << 2;
    QTest::newRow("no match") << "nothing like this" << QStringList() << false << 1;
    QTest::newRow("Chinese tag") << QString("旅") << QStringList() << false << 1;
}

void TestCli::listAgreesWithTheStore()
{
    QFETCH(QString, search);
    QFETCH(QStringList, tags);
    QFETCH(bool, favorites);
    QFETCH(int, page);

    QStringList arguments{"list", "--library", m_library, "--page", QString::number(page)};
    if (!search.isEmpty())
        arguments << "--search" << search;
    for (const QString &tag : tags)
        arguments << "--tag" << tag;
    if (favorites)
        arguments << "--favorites";

    auto store = loadStore();
    store->setQuery(search);
    for (const QString &tag : tags)
        store->toggleTag(tag);
    if (favorites)
        store->toggleOnlyFavorites();
    store->setPage(page);

    const Run json = cli(arguments + QStringList{"--json"});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(json.out, PromptJson::writeArray(store->paged()));

    const Run text = cli(arguments);
    QCOMPARE(text.exitCode, 0);
    QStringList lines = text.outText().split('\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), QStringLiteral("%1 items, page %2/%3")
                                   .arg(store->filteredCount())
                                   .arg(store->page())
                                   .arg(store->totalPages()));
    QCOMPARE(lines.size(), store->paged().size());
    for (int i = 0; i < lines.size(); ++i) {
        const Prompt &prompt = store->paged().at(i);
        QVERIFY2(lines.at(i).contains(prompt.id() + "  " + prompt.title()), qPrintable(lines.at(i)));
        QCOMPARE(lines.at(i).startsWith('*'), prompt.favorite());
    }
}

void TestCli::listCountsLineInTheAppsLanguage_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("countsLine");

    QTest::newRow("system Chinese") << QString() << "zh_CN" << QString("共 25 条，页码 2/3");
    QTest::newRow("system French, then nothing") << QString() << "fr_FR" << "25 items, page 2/3";
    QTest::newRow("remembered English over Chinese system")
        << "en" << "zh_TW" << "25 items, page 2/3";
    QTest::newRow("remembered Chinese") << "zh" << "en_US" << QString("共 25 条，页码 2/3");
}

void TestCli::listCountsLineInTheAppsLanguage()
{
    QFETCH(QString, remembered);
    QFETCH(QString, system);
    QFETCH(QString, countsLine);
    if (!remembered.isEmpty()) {
        // Where the app keeps its preferences on Linux (XDG_CONFIG_HOME is the temporary home's).
        QSettings settings(m_home->path() + "/.config/Quipkeeper/Quipkeeper.conf",
                           QSettings::IniFormat);
        settings.setValue("i18n.locale", remembered);
        settings.sync();
    }
    QProcessEnvironment env;
    env.insert("LANGUAGE", system);
    env.insert("LANG", system + ".UTF-8");
    const Run run = cli({"list", "--library", m_library, "--page", "2"}, {}, env);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.outText().endsWith(countsLine + '\n'), qPrintable(run.outText()));
}

void TestCli::tagsAgreeWithTheStore()
{
    const Run run = cli({"tags", "--library", m_library});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), loadStore()->allTags().join('\n') + '\n');
    QCOMPARE(run.outText(), QString("AI\nai\nwork\nWork\nwriting\n旅行\n"));
}

void TestCli::showAndUnknownId()
{
    const Run shown = cli({"show", "id-10", "--library", m_library});
    QCOMPARE(shown.exitCode, 0);
    QVERIFY(shown.outText().contains("title:     Weekly Report 10\n"));
    QVERIFY(shown.outText().contains(QString("tags:      旅行\n")));
    QVERIFY(shown.outText().contains("updated:   -\n"));
    QVERIFY(shown.outText().endsWith("\n\nTranslate {text} to {lang}\n"));

    const Run unknown = cli({"show", "no-such-id", "--library", m_library});
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY(unknown.out.isEmpty());
    QVERIFY2(unknown.errText().contains("no prompt with id \"no-such-id\""),
             qPrintable(unknown.errText()));
    QCOMPARE(cli({"vars", "nope", "--library", m_library}).exitCode, 1);
    QCOMPARE(cli({"fill", "nope", "--library", m_library}).exitCode, 1);
}

void TestCli::varsAndFill_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QString>("filled");

    QTest::newRow("no placeholder") << "{ not } {} {名字}" << QStringList() << "{ not } {} {名字}";
    QTest::newRow("repeated, verbatim values")
        << "{topic}: {topic}!" << QStringList{"topic= a {b} "} << " a {b} :  a {b} !";
    QTest::newRow("list order, not --set order")
        << "{a} {b}" << QStringList{"b=B", "a={b}"} << "B B";
    QTest::newRow("earlier placeholder in a later value stays")
        << "{a} {b}" << QStringList{"a=A", "b={a}"} << "A {a}";
    QTest::newRow("last --set of a name counts, unused names ignored")
        << "{Topic}/{topic}" << QStringList{"Topic=1", "topic=2", "Topic=3", "other=x"} << "3/2";
    QTest::newRow("value with = and blanks only") << "[{x}]" << QStringList{"x=a=b"} << "[a=b]";
    QTest::newRow("blanks are a value") << "[{x}]" << QStringList{"x=  "} << "[  ]";
}

void TestCli::varsAndFill()
{
    QFETCH(QString, content);
    QFETCH(QStringList, sets);
    QFETCH(QString, filled);
    writeLibrary({makePrompt("p", "T", content, {}, false)});

    const Run vars = cli({"vars", "p", "--library", m_library});
    QCOMPARE(vars.exitCode, 0);
    const QStringList names = extractVariables(content);
    QCOMPARE(vars.outText(), names.isEmpty() ? QString() : names.join('\n') + '\n');

    QStringList arguments{"fill", "p", "--library", m_library};
    for (const QString &set : sets)
        arguments << "--set" << set;
    const Run fill = cli(arguments);
    QCOMPARE(fill.exitCode, 0);
    QCOMPARE(fill.outText(), filled + '\n');
}

void TestCli::fillMissingValue_data()
{
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QString>("message");

    QTest::newRow("none given") << QStringList() << "variables notes, audience";
    QTest::newRow("one missing") << QStringList{"notes=x"} << "variable audience";
    QTest::newRow("empty value") << QStringList{"notes=x", "audience="} << "variable audience";
}

void TestCli::fillMissingValue()
{
    QFETCH(QStringList, sets);
    QFETCH(QString, message);
    QStringList arguments{"fill", "id-04", "--library", m_library};
    for (const QString &set : sets)
        arguments << "--set" << set;
    const Run run = cli(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
}

void TestCli::fillCopy()
{
    const QStringList arguments{"fill",  "id-04", "--library", m_library, "--set",
                                "notes=N", "--set", "audience=A", "--copy"};

    // Without a graphical session there is no clipboard that outlives the command.
    const Run noDisplay = cli(arguments);
    QCOMPARE(noDisplay.exitCode, 1);
    QVERIFY2(noDisplay.errText().contains("no graphical session"), qPrintable(noDisplay.errText()));

    // On X11 the text goes to xclip, which keeps serving it; a stand-in records what it got.
    const Run copied = cli(arguments, {}, fakeXclip());
    QCOMPARE(copied.exitCode, 0);
    QVERIFY(copied.out.isEmpty());
    const QString bin = m_home->path() + "/bin";
    QFile text(bin + "/xclip.text");
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll(), QByteArray("Summarise N for A"));
    QFile args(bin + "/xclip.args");
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray("-selection clipboard\n"));
}

void TestCli::exportWritesTheLibraryFormat()
{
    const QByteArray expected = PromptJson::writeArray(fixturePrompts());
    const Run toStdout = cli({"export", "--library", m_library});
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, expected);

    const QString target = m_home->path() + "/out/export.json";
    QDir().mkpath(m_home->path() + "/out");
    const Run toFile = cli({"export", target, "--library", m_library});
    QCOMPARE(toFile.exitCode, 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);

    // A missing library is an empty one, and nothing is created for it.
    const QString missing = m_home->path() + "/none/prompts.json";
    QCOMPARE(cli({"export", "--library", missing}).out, QByteArray("[]"));
    QVERIFY(!QFile::exists(missing));
}

void TestCli::importReplacesTheLibrary()
{
    const QList<Prompt> incoming{makePrompt("n1", "New", "C", {"x"}, true),
                                 makePrompt("n1", "Same id", "C", {}, false)};
    const QByteArray text = "  " + PromptJson::writeArray(incoming) + "\n";
    const QString source = m_home->path() + "/import.json";
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const Run fromFile = cli({"import", source, "--library", m_library});
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(libraryBytes(), PromptJson::writeArray(incoming));
    QCOMPARE(loadStore()->prompts(), incoming);
    QVERIFY(!QFile::exists(LibraryLock::lockFilePath(m_library)));

    const Run fromStdin = cli({"import", "-", "--library", m_library}, "[]");
    QCOMPARE(fromStdin.exitCode, 0);
    QCOMPARE(libraryBytes(), QByteArray("[]"));
}

void TestCli::importRejectsAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("syntax error, second line") << QByteArray("[\n {\"id\": }]")
                                               << "invalid JSON at line 2, column";
    QTest::newRow("not an array") << QByteArray(R"({"id":"a"})") << "nothing imported";
    QTest::newRow("last element without id")
        << QByteArray(R"([{"id":"a"},{"title":"b"}])") << "nothing imported";
    QTest::newRow("empty input") << QByteArray() << "nothing imported";
}

void TestCli::importRejectsAndChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QByteArray before = libraryBytes();
    const Run run = cli({"import", "-", "--library", m_library}, text);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
    QCOMPARE(libraryBytes(), before);

    const Run missingFile = cli({"import", m_home->path() + "/absent.json", "--library", m_library});
    QCOMPARE(missingFile.exitCode, 1);
    QVERIFY(missingFile.errText().contains("absent.json"));
    QCOMPARE(libraryBytes(), before);
}

void TestCli::addUsesTheEditorRules()
{
    const QString fresh = m_home->path() + "/fresh/prompts.json";
    const Run run = cli({"add", "--library", fresh, "--title", QString("\u3000 Hello \n"),
                         "--content", "  line one\n  {x}  \n", "--tags", "a, b,,a , c,AI,ai"});
    QCOMPARE(run.exitCode, 0);
    const QString id = run.outText().trimmed();
    QCOMPARE(id.size(), 36);

    QFile file(fresh);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PromptJson::ReadResult read = PromptJson::readArray(file.readAll());
    QVERIFY(read.complete);
    QCOMPARE(read.prompts.size(), 1);
    const Prompt &added = read.prompts.first();
    QCOMPARE(added.id(), id);
    QCOMPARE(added.title(), "Hello");
    QCOMPARE(added.content(), "line one\n  {x}");
    QCOMPARE(added.tags(), (QStringList{"a", "b", "c", "AI", "ai"}));
    QVERIFY(added.updatedAt().has_value());
    QVERIFY(!added.favorite());

    // Appended at the end of an existing library.
    QCOMPARE(cli({"add", "--library", m_library, "--title", "T", "--content", "C"}).exitCode, 0);
    const auto store = loadStore();
    QCOMPARE(store->prompts().size(), 26);
    QCOMPARE(store->prompts().last().title(), "T");
    QCOMPARE(store->prompts().mid(0, 25), fixturePrompts());
}

void TestCli::addRejectsBlankFields()
{
    const QByteArray before = libraryBytes();
    const Run both = cli({"add", "--library", m_library, "--title", " \t", "--content",
                          QString("\uFEFF\u3000")});
    QCOMPARE(both.exitCode, 1);
    QVERIFY2(both.errText().contains("--title and --content must not be blank"),
             qPrintable(both.errText()));
    const Run title = cli({"add", "--library", m_library, "--title", "", "--content", "C"});
    QCOMPARE(title.exitCode, 1);
    QVERIFY(title.errText().contains("--title must not be blank"));
    QCOMPARE(libraryBytes(), before);
}

void TestCli::editChangesTheGivenFields_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("tags");

    // id-03 is "Prompt 3", "Translate {text} to {lang}", tags AI and ai, a favourite.
    const QString content = "Translate {text} to {lang}";
    const QStringList tags{"AI", "ai"};
    QTest::newRow("title only, trimmed")
        << QStringList{"--title", QString("\u3000 New title \t")} << "New title" << content << tags;
    QTest::newRow("content only, inner blanks kept")
        << QStringList{"--content", "\n line 1\n\n  line 2  \n"} << "Prompt 3"
        << "line 1\n\n  line 2" << tags;
    QTest::newRow("tags parsed as the editor")
        << QStringList{"--tags", " b ,a,, b,A "} << "Prompt 3" << content
        << QStringList{"b", "a", "A"};
    QTest::newRow("tags cleared") << QStringList{"--tags", ""} << "Prompt 3" << content
                                  << QStringList();
    QTest::newRow("all three, inline values")
        << QStringList{"--title=T", "--content=C", "--tags=x"} << "T" << "C" << QStringList{"x"};
}

void TestCli::editChangesTheGivenFields()
{
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QStringList, tags);

    const qint64 before = nowMicros();
    const Run run = cli(QStringList{"edit", "id-03", "--library", m_library} + options);
    const qint64 after = nowMicros();
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());

    // The rest of the library is untouched and in its order; the edited prompt keeps its id,
    // creation time and favourite mark, and the update time is stamped in local time.
    QList<Prompt> expected = fixturePrompts();
    const Prompt edited = storedPrompts().value(2);
    QVERIFY(edited.updatedAt().has_value());
    QVERIFY(!edited.updatedAt()->isUtc());
    QVERIFY(edited.updatedAt()->microsSinceEpoch() >= before);
    QVERIFY(edited.updatedAt()->microsSinceEpoch() <= after);
    expected[2] = expected.at(2).copyWith(
        {.title = title, .content = content, .tags = tags, .updatedAt = edited.updatedAt()});
    QCOMPARE(storedPrompts(), expected);
    QVERIFY(!QFile::exists(LibraryLock::lockFilePath(m_library)));
}

void TestCli::removeTakesEveryGivenId()
{
    // A library may hold an id twice (an import keeps both); the window removes both.
    QList<Prompt> prompts = fixturePrompts();
    prompts.append(makePrompt("id-05", "Same id", "C", {}, false));
    writeLibrary(prompts);

    const Run rm = cli({"rm", "id-05", "id-01", "id-05", "--library", m_library});
    QCOMPARE(rm.exitCode, 0);
    QVERIFY(rm.out.isEmpty());
    QList<Prompt> expected = fixturePrompts();
    expected.removeAt(4);
    expected.removeAt(0);
    QCOMPARE(storedPrompts(), expected);

    const Run remove = cli({"remove", "id-25", "--library", m_library});
    QCOMPARE(remove.exitCode, 0);
    expected.removeLast();
    QCOMPARE(storedPrompts(), expected);
    QVERIFY(!QFile::exists(LibraryLock::lockFilePath(m_library)));
}

void TestCli::favoriteTogglesOrSets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("favorite");
    QTest::addColumn<bool>("written");

    // id-01 is not a favourite, id-03 is.
    QTest::newRow("switched on") << 0 << QString() << true << true;
    QTest::newRow("switched off") << 2 << QString() << false << true;
    QTest::newRow("--on") << 0 << "--on" << true << true;
    QTest::newRow("--off") << 2 << "--off" << false << true;
    QTest::newRow("--on when on: no write") << 2 << "--on" << true << false;
    QTest::newRow("--off when off: no write") << 0 << "--off" << false << false;
}

void TestCli::favoriteTogglesOrSets()
{
    QFETCH(int, index);
    QFETCH(QString, flag);
    QFETCH(bool, favorite);
    QFETCH(bool, written);

    // An older modification time shows whether the file was written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-1);
    {
        QFile file(m_library);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    QList<Prompt> expected = fixturePrompts();
    QStringList arguments{"fav", expected.at(index).id(), "--library", m_library};
    if (!flag.isEmpty())
        arguments << flag;
    const Run run = cli(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), favorite ? "on\n" : "off\n");

    expected[index] = expected.at(index).copyWith({.favorite = favorite});
    QCOMPARE(storedPrompts(), expected);
    QCOMPARE(QFileInfo(m_library).lastModified().toUTC() != old, written);
}

void TestCli::duplicateCopiesAsTheWindowDoes()
{
    const qint64 before = nowMicros();
    const Run run = cli({"duplicate", "id-03", "--library", m_library});
    const qint64 after = nowMicros();
    QCOMPARE(run.exitCode, 0);
    const QString id = run.outText().chopped(1);
    QCOMPARE(run.outText(), id + '\n');
    QVERIFY(!QUuid::fromString(id).isNull());

    // Appended; title, content, tags and favourite mark copied; a new id and creation time,
    // and no update time, as a new prompt has.
    const QList<Prompt> stored = storedPrompts();
    QCOMPARE(stored.size(), 26);
    QCOMPARE(stored.mid(0, 25), fixturePrompts());
    const Prompt &original = stored.at(2);
    const Prompt &copy = stored.last();
    QCOMPARE(copy.id(), id);
    QCOMPARE(copy.title(), original.title());
    QCOMPARE(copy.content(), original.content());
    QCOMPARE(copy.tags(), original.tags());
    QVERIFY(copy.favorite());
    QVERIFY(!copy.createdAt().isUtc());
    QVERIFY(copy.createdAt().microsSinceEpoch() >= before);
    QVERIFY(copy.createdAt().microsSinceEpoch() <= after);
    QVERIFY(!copy.updatedAt().has_value());
}

void TestCli::copyPutsTheContentOnTheClipboard()
{
    // The content exactly as stored: placeholders kept, no blank trimmed, no line feed added.
    const QString content = QString("  {name} 旅行\nline 2\n\n");
    writeLibrary({makePrompt("p", "T", content, {}, false)});

    const Run noDisplay = cli({"copy", "p", "--library", m_library});
    QCOMPARE(noDisplay.exitCode, 1);
    QVERIFY2(noDisplay.errText().contains("cannot copy to the clipboard: no clipboard: there is "
                                          "no graphical session"),
             qPrintable(noDisplay.errText()));

    const Run copied = cli({"copy", "p", "--library", m_library}, {}, fakeXclip());
    QCOMPARE(copied.exitCode, 0);
    QVERIFY(copied.out.isEmpty());
    QFile text(m_home->path() + "/bin/xclip.text");
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll(), content.toUtf8());
}

void TestCli::jsonPrintsThePromptAsStored_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("newPrompt");

    QTest::newRow("show") << QStringList{"show", "id-03"} << false;
    QTest::newRow("add") << QStringList{"add", "--title", "T", "--content", "C"} << true;
    QTest::newRow("edit") << QStringList{"edit", "id-03", "--tags", "x"} << false;
    QTest::newRow("duplicate") << QStringList{"duplicate", "id-03"} << true;
}

void TestCli::jsonPrintsThePromptAsStored()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, newPrompt);

    const Run run = cli(arguments + QStringList{"--json", "--library", m_library});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QString id = document.object().value("id").toString();
    QCOMPARE(id == "id-03", !newPrompt);

    // The bytes of the prompt in the library file, and nothing else.
    const QList<Prompt> stored = storedPrompts();
    const auto found = std::find_if(stored.cbegin(), stored.cend(),
                                    [&id](const Prompt &prompt) { return prompt.id() == id; });
    QVERIFY(found != stored.cend());
    QCOMPARE(run.out, PromptJson::write(*found));
    QVERIFY(libraryBytes().contains(run.out));
}

void TestCli::changesRejectAndKeepTheLibrary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString unknown = "no prompt with id \"nope\"";
    QTest::newRow("edit, unknown id") << QStringList{"edit", "nope", "--title", "T"} << unknown;
    QTest::newRow("edit, blank title")
        << QStringList{"edit", "id-03", "--title", QString(" \u3000\n")}
        << "--title must not be blank";
    QTest::newRow("edit, blank title and content")
        << QStringList{"edit", "id-03", "--title", "", "--content", QString("\uFEFF\t")}
        << "--title and --content must not be blank";
    QTest::newRow("rm, one unknown among known ids")
        << QStringList{"rm", "id-01", "nope", "id-02"} << unknown + "; nothing removed";
    QTest::newRow("rm, every unknown id named")
        << QStringList{"remove", "x", "id-01", "y"}
        << "no prompts with ids \"x\", \"y\"; nothing removed";
    QTest::newRow("fav, unknown id") << QStringList{"fav", "nope", "--on"} << unknown;
    QTest::newRow("duplicate, unknown id") << QStringList{"duplicate", "nope"} << unknown;
    QTest::newRow("copy, unknown id") << QStringList{"copy", "nope"} << unknown;
    QTest::newRow("show --json, unknown id") << QStringList{"show", "nope", "--json"} << unknown;
}

void TestCli::changesRejectAndKeepTheLibrary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QByteArray before = libraryBytes();
    const Run run = cli(arguments + QStringList{"--library", m_library}, {}, fakeXclip());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
    QCOMPARE(libraryBytes(), before);
    QVERIFY(!QFile::exists(LibraryLock::lockFilePath(m_library)));
    QVERIFY(!QFile::exists(m_home->path() + "/bin/xclip.text"));
}

void TestCli::writersWaitForAWriteUnderWay()
{
    // Another writer holds the lock for a moment: each change waits for it, then goes on.
    const QList<QStringList> changes{{"add", "--title", "T", "--content", "C"},
                                     {"edit", "id-01", "--title", "T2"},
                                     {"fav", "id-01"},
                                     {"duplicate", "id-01"},
                                     {"rm", "id-02"}};
    for (const QStringList &change : changes) {
        auto writer = std::make_unique<LibraryLock>(m_library);
        QVERIFY(writer->tryAcquire());
        std::thread release([&writer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            writer->release();
        });
        const Run run = cli(change + QStringList{"--library", m_library});
        release.join();
        QVERIFY2(run.exitCode == 0, qPrintable(change.join(' ') + ": " + run.errText()));
    }

    // A writer that does not finish: the change gives up, names the holder and what to do,
    // and leaves the library as it was.
    const QByteArray before = libraryBytes();
    LibraryLock stuck(m_library);
    QVERIFY(stuck.tryAcquire());
    const Run add = cli({"add", "--library", m_library, "--title", "T", "--content", "C"});
    QCOMPARE(add.exitCode, 1);
    const QString holder = QString::number(QCoreApplication::applicationPid());
    QVERIFY2(add.errText().contains(m_library) && add.errText().contains(holder)
                 && add.errText().contains("try again"),
             qPrintable(add.errText()));
    QCOMPARE(libraryBytes(), before);
    // Reading goes on meanwhile.
    QCOMPARE(cli({"list", "--library", m_library}).exitCode, 0);
    stuck.release();
    QCOMPARE(cli({"import", "-", "--library", m_library}, "[]").exitCode, 0);
}

void TestCli::unreadableLibraryIsNeverOverwritten()
{
    QByteArray broken = PromptJson::writeArray(fixturePrompts());
    broken.chop(40);
    QFile file(m_library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();

    const QList<QStringList> commands{
        {"list"}, {"tags"}, {"show", "x"}, {"export"}, {"import", "-"},
        {"add", "--title", "T", "--content", "C"}, {"edit", "x", "--title", "T"},
        {"rm", "x"}, {"fav", "x"}, {"duplicate", "x"}, {"copy", "x"}};
    for (const QStringList &command : commands) {
        const Run run = cli(command + QStringList{"--library", m_library}, "[]");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains("cannot read the library file " + m_library),
                 qPrintable(run.errText()));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(libraryBytes(), broken);
    }
    // The reading commands name the place where the text breaks off.
    const Run list = cli({"list", "--library", m_library});
    QVERIFY2(list.errText().contains("invalid JSON at line 1, column "),
             qPrintable(list.errText()));
    const QStringList left = QDir(QFileInfo(m_library).absolutePath()).entryList(QDir::Files);
    QCOMPARE(left, QStringList{"prompts.json"});

    const Run directory = cli({"list", "--library", m_home->path()});
    QCOMPARE(directory.exitCode, 1);
    QVERIFY(directory.errText().contains("cannot read the library file " + m_home->path()));
}

void TestCli::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing") << QStringList() << 2 << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command";
    QTest::newRow("option of another command")
        << QStringList{"tags", "--json"} << 2 << "unknown option \"--json\" for tags";
    QTest::newRow("page not a number")
        << QStringList{"list", "--page", "two"} << 2 << "--page needs a whole number";
    QTest::newRow("show without id") << QStringList{"show"} << 2 << "show needs an ID";
    QTest::newRow("set without =")
        << QStringList{"fill", "x", "--set", "name"} << 2 << "--set needs NAME=VALUE";
    QTest::newRow("add without content")
        << QStringList{"add", "--title", "T"} << 2 << "add needs --title and --content";
    QTest::newRow("extra argument") << QStringList{"tags", "x"} << 2 << "unexpected argument";
    QTest::newRow("rm without id") << QStringList{"rm"} << 2 << "rm needs an ID";
    QTest::newRow("remove, named as typed") << QStringList{"remove", "--json"} << 2
                                            << "unknown option \"--json\" for remove";
    QTest::newRow("edit without a field")
        << QStringList{"edit", "x", "--json"} << 2 << "edit needs --title, --content or --tags";
    QTest::newRow("fav both ways")
        << QStringList{"fav", "x", "--on", "--off"} << 2 << "fav takes --on or --off, not both";
    QTest::newRow("copy of two ids") << QStringList{"copy", "a", "b"} << 2
                                     << "copy: unexpected argument \"b\"";
    QTest::newRow("duplicate without id") << QStringList{"duplicate"} << 2
                                          << "duplicate needs an ID";
}

void TestCli::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run run = cli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
}

void TestCli::helpAndVersion()
{
    const Run help = cli({"list", "--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.outText().startsWith("Usage: quipkeeper-cli COMMAND"));
    for (const char *command : {"\n  edit ID [--title TITLE] [--content CONTENT] [--tags",
                                "\n  rm ID... ", "\n  fav ID [--on|--off]\n",
                                "\n  duplicate ID [--json]\n", "\n  copy ID "}) {
        QVERIFY2(help.outText().contains(command), command);
    }
    const Run version = cli({"--version"});
    QCOMPARE(version.outText(), QStringLiteral("quipkeeper-cli %1 (build %2)\n")
                                    .arg(QUIPKEEPER_VERSION, QUIPKEEPER_BUILD_NUMBER));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
