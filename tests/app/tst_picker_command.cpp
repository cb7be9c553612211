// `quipkeeper --picker`: the request over the single-instance socket, and the real app asked by a
// later start, or started with the picker.
#include "app_process.h"
#include "instance_request.h"
#include "models/prompt_json.h"
#include "prompt_fixtures.h"
#include "single_instance.h"
#include "temp_home.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

class TestPickerCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requestLines_data();
    void requestLines();
    void askRunningWithNobodyListening();
    void pickerAskedOfARunningApp_data();
    void pickerAskedOfARunningApp();
    void pickerStartsTheAppWhenNoneRuns();
    void programWithoutItsWindowModule();

private:
    static QString pickerLine() { return "INFO: Quick picker shown\n"; }
    // The program that asks: on Linux a copy of the small quipkeeper program alone, without the
    // window module beside it, so that a call it does not answer by itself fails.
    static QString askingProgram(const TempHome &home);
};

QString TestPickerCommand::askingProgram(const TempHome &home)
{
#ifdef Q_OS_LINUX
    const QString copy = home.path() + "/bin/quipkeeper";
    QDir().mkpath(home.path() + "/bin");
    if (!QFileInfo::exists(copy))
        QFile::copy(QUIPKEEPER_APP_PATH, copy);
    return copy;
#else
    Q_UNUSED(home);
    return QUIPKEEPER_APP_PATH;
#endif
}

void TestPickerCommand::initTestCase()
{
    QCoreApplication::setApplicationName("Quipkeeper");
}

void TestPickerCommand::requestLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("activations");
    QTest::addColumn<QStringList>("pickerTokens");
    QTest::newRow("activate") << QByteArray("activate\n") << 1 << QStringList();
    QTest::newRow("picker") << QByteArray("picker\n") << 0 << QStringList{""};
    QTest::newRow("picker with token") << QByteArray("picker kwin-12_34\n") << 0
                                       << QStringList{"kwin-12_34"};
    QTest::newRow("token with a space") << QByteArray("picker a b\n") << 0 << QStringList();
    QTest::newRow("unknown") << QByteArray("quit\n") << 0 << QStringList();
    QTest::newRow("no line end") << QByteArray(600, 'a') << 0 << QStringList();
}

void TestPickerCommand::requestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, activations);
    QFETCH(QStringList, pickerTokens);
    TempHome home;
    const QProcessEnvironment env = AppProcess::environment(home);
    qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());
    SingleInstance primary(home.libraryFile());
    QCOMPARE(primary.claim(), SingleInstance::Role::Primary);
    QSignalSpy activated(&primary, &SingleInstance::activationRequested);
    QSignalSpy picked(&primary, &SingleInstance::pickerRequested);

    QLocalSocket socket;
    socket.connectToServer(primary.socketPath());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(line);
    socket.flush();
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(activated.size(), activations);
    QStringList tokens;
    for (const QList<QVariant> &args : picked)
        tokens.append(args.at(0).toString());
    QCOMPARE(tokens, pickerTokens);
    qunsetenv("XDG_RUNTIME_DIR");
}

// No running app for the library (none ever, or one that crashed and left its socket file):
// the quick ask says so at once, and the full start takes over.
void TestPickerCommand::askRunningWithNobodyListening()
{
    TempHome home;
    const QProcessEnvironment env = AppProcess::environment(home);
    qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());
    QElapsedTimer took;
    took.start();
    QVERIFY(!InstanceRequest::askRunning(home.libraryFile(), InstanceRequest::Command::Picker, {}));
    QFile leftOver(InstanceRequest::socketPathFor(home.libraryFile()));
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    QVERIFY(!InstanceRequest::askRunning(home.libraryFile(), InstanceRequest::Command::Picker, {}));
    QVERIFY2(took.elapsed() < 2000, "the ask waited for nobody");
    qunsetenv("XDG_RUNTIME_DIR");
}

void TestPickerCommand::pickerAskedOfARunningApp_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("usual library") << "usual";
    QTest::newRow("--library") << "command line";
    QTest::newRow("library chosen in the settings") << "preferences";
}

// The program asks the window that runs with the library a start would use, worked out the
// same way: the command line's, else the preferences', else the usual one.
void TestPickerCommand::pickerAskedOfARunningApp()
{
    QFETCH(QString, where);
    TempHome home;
    QProcessEnvironment env = AppProcess::environment(home);
    QString library = home.libraryFile();
    QStringList libraryArguments;
    if (where == "command line") {
        library = home.path() + "/elsewhere/prompts.json";
        libraryArguments = QStringList{"--library", library};
    } else if (where == "preferences") {
        library = home.path() + "/chosen/prompts.json";
        QVERIFY(Fixtures::writeFile(home.path() + "/.config/Quipkeeper/Quipkeeper.conf",
                                    "[library]\nfile=" + library.toUtf8() + "\n"));
    }
    QVERIFY(QDir().mkpath(QFileInfo(library).path()));
    QVERIFY(Fixtures::writeFile(library, PromptJson::writeArray(Fixtures::numbered(5))));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QUIPKEEPER_APP_PATH, libraryArguments);
    QTRY_VERIFY_WITH_TIMEOUT(AppProcess::windowShown(home), 30000);

    env.insert("XDG_ACTIVATION_TOKEN", "token-1");
    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer took;
    took.start();
    second.start(askingProgram(home), QStringList{"--picker"} + libraryArguments);
    QVERIFY(second.waitForFinished(15000));
    qInfo("--picker ended after %lld ms", took.elapsed());
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(AppProcess::logCount(home, pickerLine()), 1, 15000);
    // The plain second start still brings the window forward.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QUIPKEEPER_APP_PATH, libraryArguments);
    QVERIFY(third.waitForFinished(15000));
    QTRY_COMPARE_WITH_TIMEOUT(
        AppProcess::logCount(home, "INFO: Window brought to the front by a second start\n"), 1, 15000);
    QCOMPARE(AppProcess::logCount(home, "INFO: Application started\n"), 1);
    QVERIFY(AppProcess::quit(first));
}

void TestPickerCommand::pickerStartsTheAppWhenNoneRuns()
{
    TempHome home;
    const QProcessEnvironment env = AppProcess::environment(home);
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QUIPKEEPER_APP_PATH, {"--picker"});
    QTRY_COMPARE_WITH_TIMEOUT(AppProcess::logCount(home, pickerLine()), 1, 30000);
    QCOMPARE(app.state(), QProcess::Running);
    QVERIFY(AppProcess::quit(app));
}

// On Linux the window is a module beside the program (or in lib/quipkeeper under the install
// prefix): without it, a start says why on stderr and fails.
void TestPickerCommand::programWithoutItsWindowModule()
{
#ifndef Q_OS_LINUX
    QSKIP("one program with the window outside Linux");
#endif
    TempHome home;
    QProcess app;
    app.setProcessEnvironment(AppProcess::environment(home));
    for (const QStringList &arguments : {QStringList(), QStringList{"--picker"}}) {
        app.start(askingProgram(home), arguments);
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 1);
        QVERIFY2(app.readAllStandardError().contains("lib/quipkeeper/libquipkeeper-window.so"),
                 qPrintable(arguments.join(' ')));
    }
}

QTEST_MAIN(TestPickerCommand)
#include "tst_picker_command.moc"
