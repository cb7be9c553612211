#include "console_capture.h"
#include "services/logging_service.h"
#include "temp_home.h"

#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes = "old\n")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestLoggingService : public QObject
{
    Q_OBJECT

private slots:
    void firstRunCreatesFolderAndFile();
    void runPastMidnightKeepsFileOfFirstDay();
    void cleanUp_data();
    void cleanUp();
    void secondRunAppendsToSameFile();
    void entries_data();
    void entries();
    void unwritableDocumentsFolderWritesNothing();

private:
    TempHome m_home;
    QDateTime m_now;
    QString logFolder() const { return LoggingService::logFolderFor(m_home.documents()); }
    std::unique_ptr<LoggingService> makeService()
    {
        return std::make_unique<LoggingService>([this] { return m_now; },
                                                [this] { return m_home.documents(); });
    }
};

void TestLoggingService::firstRunCreatesFolderAndFile()
{
    TempHome home;
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
    LoggingService log([&] { return now; }, [&] { return home.documents(); });
    log.init();
    QVERIFY(log.isInitialized());
    QCOMPARE(readFile(home.documents() + "/Quipkeeper/logs/log_2026-12-14.txt"),
             QByteArray("[2026-12-14 09:00:00] Logging service initialized\n"));
}

void TestLoggingService::runPastMidnightKeepsFileOfFirstDay()
{
    QDir(logFolder()).removeRecursively();
    m_now = QDateTime(QDate(2026, 12, 14), QTime(23, 59));
    auto log = makeService();
    log->init();
    m_now = QDateTime(QDate(2026, 12, 15), QTime(0, 1));
    log->info("after midnight");

    QCOMPARE(readFile(logFolder() + "/log_2026-12-14.txt"),
             QByteArray("[2026-12-14 23:59:00] Logging service initialized\n"
                        "[2026-12-15 00:01:00] INFO: after midnight\n"));
    QVERIFY(!QFile::exists(logFolder() + "/log_2026-12-15.txt"));
}

void TestLoggingService::cleanUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("consoleLine"); // with {path} for the entry's full path

    // The run starts on 2026-12-14 at 09:00.
    QTest::newRow("today") << "log_2026-12-14.txt" << false << true << "";
    QTest::newRow("6 days back") << "log_2026-12-08.txt" << false << true << "";
    QTest::newRow("7 days back") << "log_2026-12-07.txt" << false << false
                                 << "Deleted old log file: {path}";
    QTest::newRow("years back") << "log_2020-01-01.txt" << false << false
                                << "Deleted old log file: {path}";
    QTest::newRow("text after the date") << "log_2020-01-01-old.txt" << false << false
                                         << "Deleted old log file: {path}";
    QTest::newRow("no date") << "log_notes.txt" << false << true
                             << "Could not parse date from log file: log_notes.txt";
    QTest::newRow("impossible date") << "log_2026-13-45.txt" << false << true
                                     << "Could not parse date from log file: log_2026-13-45.txt";
    QTest::newRow("no prefix") << "log.txt" << false << true << "";
    QTest::newRow("other extension") << "log_2020-01-01.log" << false << true << "";
    QTest::newRow("folder") << "log_2020-01-01.txt" << true << true << "";
}

void TestLoggingService::cleanUp()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    QFETCH(bool, kept);
    QFETCH(QString, consoleLine);

    QDir(logFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(logFolder()));
    const QString path = logFolder() + '/' + name;
    if (isFolder)
        QVERIFY(QDir().mkpath(path));
    else
        writeFile(path);

    m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    auto log = makeService();
    ConsoleCapture console;
    log->init();
    const QStringList lines = console.lines();

    QVERIFY(log->isInitialized());
    QCOMPARE(QFileInfo::exists(path), kept);
    const QStringList expected = consoleLine.isEmpty()
                                     ? QStringList()
                                     : QStringList{QString(consoleLine).replace("{path}", path)};
    QCOMPARE(lines, expected);
}

void TestLoggingService::secondRunAppendsToSameFile()
{
    QDir(logFolder()).removeRecursively();
    m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    auto first = makeService();
    first->init();
    first->info("first run");

    m_now = QDateTime(QDate(2026, 12, 14), QTime(17, 30, 5));
    auto second = makeService();
    second->init();
    second->warning("second run");

    QCOMPARE(readFile(logFolder() + "/log_2026-12-14.txt"),
             QByteArray("[2026-12-14 09:00:00] Logging service initialized\n"
                        "[2026-12-14 09:00:00] INFO: first run\n"
                        "[2026-12-14 17:30:05] Logging service initialized\n"
                        "[2026-12-14 17:30:05] WARNING: second run\n"));
}

void TestLoggingService::entries_data()
{
    QTest::addColumn<std::function<void(LoggingService &)>>("call");
    QTest::addColumn<QString>("written"); // after the time stamp

    QTest::newRow("debug") << std::function([](LoggingService &l) { l.debug("d"); })
                           << "DEBUG: d\n";
    QTest::newRow("info") << std::function([](LoggingService &l) { l.info("i"); }) << "INFO: i\n";
    QTest::newRow("warning") << std::function([](LoggingService &l) { l.warning("w"); })
                             << "WARNING: w\n";
    QTest::newRow("error alone") << std::function([](LoggingService &l) { l.error("e"); })
                                 << "ERROR: e\n";
    QTest::newRow("error with error object")
        << std::function([](LoggingService &l) { l.error("Save failed", "disk full"); })
        << "ERROR: Save failed\nError: disk full\n\n";
    QTest::newRow("error with stack trace")
        << std::function([](LoggingService &l) {
               l.error("Save failed", std::nullopt, "#0 save\n#1 main");
           })
        << "ERROR: Save failed\nStack trace:\n#0 save\n#1 main\n\n";
    QTest::newRow("error with both")
        << std::function([](LoggingService &l) { l.error("Save failed", "disk full", "#0 save"); })
        << "ERROR: Save failed\nError: disk full\n\nStack trace:\n#0 save\n\n";
    QTest::newRow("line feeds kept")
        << std::function([](LoggingService &l) { l.info("one\ntwo\n\nthree"); })
        << "INFO: one\ntwo\n\nthree\n";
    QTest::newRow("non-ASCII")
        << std::function([](LoggingService &l) { l.info("Grüße, 你好 😀"); })
        << "INFO: Grüße, 你好 😀\n";
    const QString longMessage = QString("0123456789").repeated(100000);
    QTest::newRow("very long")
        << std::function([longMessage](LoggingService &l) { l.info(longMessage); })
        << "INFO: " + longMessage + "\n";
}

void TestLoggingService::entries()
{
    QFETCH(std::function<void(LoggingService &)>, call);
    QFETCH(QString, written);

    QDir(logFolder()).removeRecursively();
    m_now = QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9));
    auto log = makeService();
    log->init();
    call(*log);

    const QByteArray expected = "[2026-03-05 07:08:09] Logging service initialized\n"
                                "[2026-03-05 07:08:09] "
                                + written.toUtf8();
    QCOMPARE(readFile(logFolder() + "/log_2026-03-05.txt"), expected);
}

void TestLoggingService::unwritableDocumentsFolderWritesNothing()
{
    // A documents "folder" that is a plain file: nothing can be created below it, even as root.
    const QString documents = m_home.path() + "/not-a-folder";
    writeFile(documents, "");
    m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    LoggingService log([this] { return m_now; }, [&] { return documents; });

    ConsoleCapture console;
    log.info("before init");
    log.init();
    log.info("after a failed init");
    log.error("still nothing", "error", "trace");
    const QStringList lines = console.lines();

    QVERIFY(!log.isInitialized());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("Failed to initialize logging service: "),
             qPrintable(lines.first()));
    QCOMPARE(readFile(documents), QByteArray());
    QVERIFY(!QFileInfo::exists(LoggingService::logFolderFor(m_home.documents())
                               + "/log_2026-12-14.txt"));
}

QTEST_GUILESS_MAIN(TestLoggingService)
#include "tst_logging_service.moc"
