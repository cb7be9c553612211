#include "services/logging_service.h"
#include "temp_home.h"

#include <QtTest>

class TestLoggingService : public QObject
{
    Q_OBJECT

private slots:
    void firstRunCreatesFolderAndFile();
};

void TestLoggingService::firstRunCreatesFolderAndFile()
{
    TempHome home;
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
    LoggingService log([&] { return now; }, [&] { return home.documents(); });
    log.init();
    QVERIFY(log.isInitialized());
    QFile file(home.documents() + "/Quipkeeper/logs/log_2026-12-14.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[2026-12-14 09:00:00] Logging service initialized\n"));
}

QTEST_GUILESS_MAIN(TestLoggingService)
#include "tst_logging_service.moc"
