#include "store/library_lock.h"

#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestLibraryLock : public QObject
{
    Q_OBJECT

private slots:
    void secondHolderIsRefusedUntilReleased();
    void lockLeftByAProcessThatIsGoneIsRecovered();
    void oldLockOfALiveProcessIsNotStale();
};

void TestLibraryLock::secondHolderIsRefusedUntilReleased()
{
    QTemporaryDir dir;
    const QString library = dir.path() + "/not/yet/there/prompts.json";
    LibraryLock app(library);
    QVERIFY(app.tryAcquire());
    QVERIFY(QFile::exists(library + ".lock"));

    LibraryLock other(library);
    QVERIFY(!other.tryAcquire(50));
    QVERIFY2(other.failureReason().contains(QString::number(QCoreApplication::applicationPid())),
             qPrintable(other.failureReason()));

    app.release();
    QVERIFY(!QFile::exists(library + ".lock"));
    QVERIFY(other.tryAcquire());
}

void TestLibraryLock::lockLeftByAProcessThatIsGoneIsRecovered()
{
    QTemporaryDir dir;
    const QString library = dir.path() + "/prompts.json";

    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());

    QFile lockFile(LibraryLock::lockFilePath(library));
    QVERIFY(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(QByteArray::number(pid) + "\nquipkeeper\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
    lockFile.close();

    LibraryLock lock(library);
    QVERIFY2(lock.tryAcquire(), qPrintable(lock.failureReason()));
}

void TestLibraryLock::oldLockOfALiveProcessIsNotStale()
{
    QTemporaryDir dir;
    const QString library = dir.path() + "/prompts.json";
    LibraryLock app(library);
    QVERIFY(app.tryAcquire());
    // Far older than QLockFile's default stale time of 30 s.
    QFile lockFile(LibraryLock::lockFilePath(library));
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
    lockFile.close();

    LibraryLock other(library);
    QVERIFY(!other.tryAcquire(50));
}

QTEST_GUILESS_MAIN(TestLibraryLock)
#include "tst_library_lock.moc"
