#include "library_lock.h"

#include <QDir>
#include <QFileInfo>

LibraryLock::LibraryLock(const QString &libraryFile)
    : m_libraryFile(libraryFile), m_lock(lockFilePath(libraryFile))
{
    m_lock.setStaleLockTime(0);
}

QString LibraryLock::lockFilePath(const QString &libraryFile)
{
    return libraryFile + QStringLiteral(".lock");
}

bool LibraryLock::tryAcquire(int timeoutMs)
{
    if (m_lock.isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_libraryFile).absolutePath());
    return m_lock.tryLock(timeoutMs);
}

QString LibraryLock::failureReason() const
{
    switch (m_lock.error()) {
    case QLockFile::NoError:
        return QString();
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString app;
        if (m_lock.getLockInfo(&pid, &host, &app))
            return QStringLiteral("in use by %1 (process %2)").arg(app, QString::number(pid));
        return QStringLiteral("in use by another process");
    }
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create the lock file %1")
            .arg(lockFilePath(m_libraryFile));
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("the lock file %1 could not be created").arg(lockFilePath(m_libraryFile));
}
