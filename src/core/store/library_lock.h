#pragma once

#include <QLockFile>
#include <QString>

// The lock that marks a library file as being written by one process, held only for the time
// of one write: the app takes it around each save, the command-line tool around its change
// (from reading the library to writing it back). The lock lives in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder), named after the library's real path (symbolic
// links resolved), so every path to one library meets the same lock, and a sync service that
// carries the library's folder to other machines never sees it.
//
// A lock is never stale by age (a slow disk may hold a write up); one left behind by a process
// that is gone is recognised by its process id and removed.
class LibraryLock
{
public:
    explicit LibraryLock(const QString &libraryFile);
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    // The library file with every symbolic link resolved, also when the file or its folder do
    // not exist yet: the key of the lock and of the single-instance check.
    static QString canonicalPath(const QString &libraryFile);
    // "<runtime folder>/quipkeeper-<hash of user and canonical path>.library.lock"
    static QString lockFilePath(const QString &libraryFile);
    // $XDG_RUNTIME_DIR, else the temporary folder.
    static QString runtimeFolder();
    // "quipkeeper-" and 16 hex digits of a hash of the user and the library's canonical path:
    // the name of the library's lock and of its single-instance socket.
    static QString instanceName(const QString &libraryFile);
    // The effective user id (0 where there is none), which instanceName() includes.
    static uint currentUserId();

    // Takes the lock, waiting at most timeoutMs while another live process holds it.
    bool tryAcquire(int timeoutMs = 0);
    bool isHeld() const { return m_lock.isLocked(); }
    void release() { m_lock.unlock(); }

    // Why the last tryAcquire failed and what to do, as a sentence for the user.
    QString failureMessage() const;

private:
    QString m_libraryFile;
    QLockFile m_lock;
};
