// Runs the built application: the window's root starts the update service once at start, the
// start-up check runs, and the service is stopped when the application quits.
#include "temp_home.h"

#include <QtTest>

#include <csignal>

// Runs the built app offscreen in a temporary home and checks from its log file that the update
// service starts once, after the application has started and before the first navigation, with the
// update check logged straight after it. It then stops the app with SIGTERM and checks that the
// service is disposed exactly once, after the check reported its result. The log is read again on
// every poll, so each read sees lines written since the last one.
class TestUpdateHooks : public QObject
{
    Q_OBJECT

private slots:
    void startAndStopAreLogged();
};

void TestUpdateHooks::startAndStopAreLogged()
{
    TempHome home;
    // Puts this process's home and XDG folder variables into the child's environment, so the app
    // writes its log under the same documents folder the test reads.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(name, qEnvironmentVariable(name));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DISABLE_POSTHOG", "true");

    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QUIPKEEPER_APP_PATH, {});
    QVERIFY(app.waitForStarted());
    const QString logFolder = home.documents() + "/Quipkeeper/logs";
    // Yields nothing unless the folder holds exactly one matching log file, so the result is empty
    // until the app has created it. A fixed 22-character prefix is cut from each line, leaving
    // text such as "INFO: App is up to date" to compare whole.
    auto messages = [&] {
        const QStringList files = QDir(logFolder).entryList({"log_*.txt"}, QDir::Files);
        QFile file(logFolder + '/' + files.value(0));
        QStringList lines;
        if (files.size() == 1 && file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
                lines << line.mid(22);
        }
        return lines;
    };
    QTRY_VERIFY_WITH_TIMEOUT(messages().contains("INFO: App is up to date"), 30000);

    // The default download address carries the project's own version.
    QStringList lines = messages();
    const qsizetype started = lines.indexOf("INFO: Starting update service");
    QVERIFY(started > lines.indexOf("INFO: Application started"));
    // Taking a one-element slice instead of indexing cannot run past the end of the list: if the
    // start line were the last one, the slice would be empty and the comparison would fail.
    QCOMPARE(lines.mid(started + 1, 1), QStringList{"DEBUG: Checking for updates"});
    QVERIFY(lines.indexOf("INFO: Navigated to /") > started);
    QVERIFY(lines.contains("DEBUG: Current version: " QUIPKEEPER_VERSION));
    QVERIFY(lines.contains("DEBUG: Latest version from URL: " QUIPKEEPER_VERSION));
    QCOMPARE(lines.count("INFO: Starting update service"), 1);
    QVERIFY(!lines.contains("INFO: Disposing update service"));

    ::kill(pid_t(app.processId()), SIGTERM);
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitCode(), 0);
    lines = messages();
    QCOMPARE(lines.count("INFO: Disposing update service"), 1);
    QVERIFY(lines.indexOf("INFO: Disposing update service") > lines.indexOf("INFO: App is up to date"));
}

QTEST_GUILESS_MAIN(TestUpdateHooks)
#include "tst_update_hooks.moc"
