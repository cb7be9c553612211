#pragma once

#include <QLockFile>
#include <QString>

// The lock that marks a library file as being written by one process. The app holds it for
// its whole run; the command-line tool takes it for the short time of a change, and refuses to
// change the library while someone else holds it. The lock lives in "<library file>.lock".
//
// A lock is never stale by age (the app holds it for hours); one left behind by a process that
// is gone is recognised by its process id and removed.
class LibraryLock
{
public:
    explicit LibraryLock(const QString &libraryFile);
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    static QString lockFilePath(const QString &libraryFile);

    // Takes the lock, waiting at most timeoutMs while another live process holds it. Creates
    // the library's folder when it is missing.
    bool tryAcquire(int timeoutMs = 0);
    bool isHeld() const { return m_lock.isLocked(); }
    void release() { m_lock.unlock(); }

    // Why the last tryAcquire failed, for messages: who holds the lock, or what went wrong.
    QString failureReason() const;

private:
    QString m_libraryFile;
    QLockFile m_lock;
};
