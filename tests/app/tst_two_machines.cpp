// A library in a synced folder on two machines: the real app runs on each side of a Syncthing
// pair on loopback, and the command-line tool changes the library beside it.
#include "app_process.h"
#include "models/prompt_json.h"
#include "syncthing_pair.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

class TestTwoMachines : public QObject
{
    Q_OBJECT

private slots:
    void changesTravelAndNothingIsLost();

private:
    struct Side
    {
        std::unique_ptr<TempHome> home;
        QString folder;
        QString library() const { return folder + "/prompts.json"; }
        QProcess app;
    };
    static QList<Prompt> prompts(const Side &side);
    static QStringList contents(const Side &side);
    bool cli(const Side &side, const QStringList &arguments, QString *out = nullptr);
};

QList<Prompt> TestTwoMachines::prompts(const Side &side)
{
    QFile file(side.library());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return PromptJson::readArray(file.readAll()).prompts.toList();
}

QStringList TestTwoMachines::contents(const Side &side)
{
    QStringList result;
    for (const Prompt &prompt : prompts(side))
        result.append(prompt.content());
    return result;
}

bool TestTwoMachines::cli(const Side &side, const QStringList &arguments, QString *out)
{
    QProcess process;
    process.setProcessEnvironment(AppProcess::environment(*side.home));
    process.start(QUIPKEEPER_CLI_PATH, arguments + QStringList{"--library", side.library()});
    if (!process.waitForFinished(60000))
        return false;
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitCode() != 0)
        qWarning().noquote() << process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TestTwoMachines::changesTravelAndNothingIsLost()
{
    if (SyncthingPair::executable().isEmpty())
        QSKIP("syncthing is not installed (scripts/setup installs it)");
    constexpr int travelMs = 180000;

    std::array<Side, 2> sides;
    for (Side &side : sides) {
        side.home = std::make_unique<TempHome>();
        side.folder = side.home->path() + "/Sync";
        QVERIFY(QDir().mkpath(side.folder));
    }
    Side &a = sides[0];
    Side &b = sides[1];
    SyncthingPair pair;
    QVERIFY2(pair.start(a.folder, b.folder), qPrintable(pair.error()));

    for (Side &side : sides) {
        side.app.setProcessEnvironment(AppProcess::environment(*side.home));
        side.app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        side.app.start(QUIPKEEPER_APP_PATH, {"--library", side.library()});
        QVERIFY(side.app.waitForStarted(30000));
    }
    QTRY_VERIFY_WITH_TIMEOUT(AppProcess::windowShown(*a.home) && AppProcess::windowShown(*b.home),
                             120000);

    // Added on A through the tool while A's window is open: it reaches B's library.
    QString id;
    QVERIFY(cli(a, {"add", "--title", "Shared", "--content", "first"}, &id));
    QVERIFY(!id.isEmpty());
    QVERIFY(cli(a, {"add", "--title", "Bystander", "--content", "stays"}));
    QTRY_VERIFY_WITH_TIMEOUT(contents(b) == (QStringList{"first", "stays"}), travelMs);
    // B's window took it in.
    QTRY_VERIFY_WITH_TIMEOUT(AppProcess::logText(*b.home).contains("Merged a change made outside"),
                             30000);

    // The same prompt edited on both machines while they are apart: both texts end up on both.
    QVERIFY2(pair.setPaused(true), qPrintable(pair.error()));
    QVERIFY(cli(a, {"edit", id, "--content", "text from A"}));
    QVERIFY(cli(b, {"edit", id, "--content", "text from B"}));
    QVERIFY2(pair.setPaused(false), qPrintable(pair.error()));
    const auto bothTexts = [&](const Side &side) {
        const QStringList texts = contents(side);
        return texts.contains("text from A") && texts.contains("text from B")
               && texts.contains("stays");
    };
    QTRY_VERIFY_WITH_TIMEOUT(bothTexts(a) && bothTexts(b) && prompts(a) == prompts(b), travelMs);
    // The sync service's conflict copy of the file was merged and moved out of the folder.
    for (const Side &side : sides) {
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(side.folder).entryList({"*sync-conflict*"}, QDir::Files).isEmpty(), travelMs);
    }

    // A deletion travels, and only what was deleted goes.
    QVERIFY(cli(b, {"rm", id}));
    const auto deleted = [&](const Side &side) {
        const QList<Prompt> now = prompts(side);
        for (const Prompt &prompt : now) {
            if (prompt.id() == id)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(deleted(a) && deleted(b) && prompts(a) == prompts(b), travelMs);
    QVERIFY(contents(a).contains("stays"));
    // The other text of the deleted prompt lives on in its conflict copy.
    QVERIFY(contents(a).contains("text from A") || contents(a).contains("text from B"));

    for (Side &side : sides)
        QVERIFY(AppProcess::quit(side.app));
    pair.stop();
}

QTEST_GUILESS_MAIN(TestTwoMachines)
#include "tst_two_machines.moc"
