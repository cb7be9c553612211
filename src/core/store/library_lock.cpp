#include "library_lock.h"

#include "atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The program name of a running process where the system tells it ("quipkeeper-cli"), else
// the application name kept in the lock file.
QString programName(qint64 pid, const QString &appName)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return appName;
}

} // namespace

uint LibraryLock::currentUserId()
{
#ifdef Q_OS_UNIX
    return uint(::geteuid());
#else
    return 0;
#endif
}

LibraryLock::LibraryLock(const QString &libraryFile)
    : m_libraryFile(libraryFile), m_lock(lockFilePath(libraryFile))
{
    m_lock.setStaleLockTime(0);
}

QString LibraryLock::canonicalPath(const QString &libraryFile)
{
    const QFileInfo target(AtomicFile::resolvedTarget(libraryFile));
    // The folder may itself be reached through links; it may also not exist yet.
    QString folder = target.absolutePath();
    QStringList missing;
    while (!QFileInfo::exists(folder) && folder != QDir::rootPath()) {
        missing.prepend(QFileInfo(folder).fileName());
        folder = QFileInfo(folder).absolutePath();
    }
    QString resolved = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = folder;
    for (const QString &part : std::as_const(missing))
        resolved += QLatin1Char('/') + part;
    return QDir::cleanPath(resolved + QLatin1Char('/') + target.fileName());
}

QString LibraryLock::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::tempPath() : QDir::cleanPath(runtime);
}

QString LibraryLock::instanceName(const QString &libraryFile)
{
    const QByteArray key = QByteArray::number(currentUserId()) + ':'
                           + canonicalPath(libraryFile).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("quipkeeper-") + QString::fromLatin1(hash.left(16));
}

QString LibraryLock::lockFilePath(const QString &libraryFile)
{
    return runtimeFolder() + QLatin1Char('/') + instanceName(libraryFile)
           + QStringLiteral(".library.lock");
}

bool LibraryLock::tryAcquire(int timeoutMs)
{
    if (m_lock.isLocked())
        return true;
    QDir().mkpath(QFileInfo(lockFilePath(m_libraryFile)).absolutePath());
    return m_lock.tryLock(timeoutMs);
}

QString LibraryLock::failureMessage() const
{
    const QString lockFile = lockFilePath(m_libraryFile);
    switch (m_lock.error()) {
    case QLockFile::NoError:
        return QString();
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString app;
        if (!m_lock.getLockInfo(&pid, &host, &app)) {
            return QStringLiteral("The library %1 is being changed by another program; try again "
                                  "when it has finished.")
                .arg(m_libraryFile);
        }
        app = programName(pid, app);
        if (app == QLatin1String("quipkeeper") || app == QLatin1String("Quipkeeper")) {
            return QStringLiteral("The library %1 is being saved by the Quipkeeper app "
                                  "(process %2); try again in a moment.")
                .arg(m_libraryFile, QString::number(pid));
        }
        return QStringLiteral("The library %1 is being changed by %2 (process %3); try again "
                              "when it has finished.")
            .arg(m_libraryFile, app, QString::number(pid));
    }
    case QLockFile::PermissionError:
        return QStringLiteral("The library %1 cannot be locked: permission denied to create %2. "
                              "Check that you may write to that folder (set XDG_RUNTIME_DIR to "
                              "another one).")
            .arg(m_libraryFile, lockFile);
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("The library %1 cannot be locked: the lock file %2 could not be "
                          "created. Check that its folder exists and can be written.")
        .arg(m_libraryFile, lockFile);
}
