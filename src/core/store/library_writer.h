#pragma once

#include "library_file.h"
#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>

class QTimer;

// The library's file work, on one worker thread: the jobs run one after the other in the order
// they were started, so a load comes before the saves that follow it and saves never interleave.
//
// Saves: every save writes the library as it is when the write starts. While a write is
// waiting for the worker, further saves join it, so at most one write waits at a time. A save
// that fails keeps the change in memory; it is tried again at the next save and on a timer, and
// at quit a library that still cannot be written goes to a recovery file.
class LibraryWriter : public QObject
{
    Q_OBJECT

public:
    using Snapshot = std::function<PromptList()>;
    static constexpr int delayedSaveMs = 500;
    static constexpr int saveRetryMs = 30000;
    // How long a save waits for the library lock held by another process's write.
    static constexpr int lockWaitMs = 5000;

    // snapshot gives the library as it is now; called on this object's thread only.
    LibraryWriter(Snapshot snapshot, QObject *parent = nullptr);
    ~LibraryWriter() override;

    LibraryFile &file() { return *m_file; }
    // Runs job on the worker; a surprise thrown by it is kept off the worker.
    void run(std::function<void()> job);
    // From now on each save takes the library's lock for the time of its write, waiting
    // lockWaitMs for another process's write; a save that cannot take it fails like any other.
    void lockEachWrite() { m_lockEachWrite = true; }
    // A save that finds the file changed by another program is not a failure but a merge to
    // make first (outsideChangeFound); without it, such a save fails like any other.
    void mergeOutsideChanges() { m_mergesOutsideChanges = true; }

    // Counts an edit of the library: the file lacks it until a save after it succeeded.
    void noteEdit() { ++m_editCount; }
    bool hasUnsavedChanges() const { return m_savedEdits != m_editCount; }
    QString saveError() const { return m_saveError; }
    void setRetryInterval(int ms);

    // A save about half a second from now; each call schedules its own.
    void saveSoon(const QString &path);
    // A save now; afterSaved runs on this thread once it is over (after saveFinished).
    void saveNow(const QString &path, std::function<void()> afterSaved = {});
    // Writes every scheduled save now (and a failed one again when retryFailed) and waits for
    // every job under way.
    void flush(const QString &path, bool retryFailed);
    // flush(), then, when the library still cannot be written, writes it to a recovery file
    // and returns that file's path.
    QString saveAtQuit(const QString &path);

    // <state folder>/recovery
    static QString recoveryFolder();

signals:
    void saveFinished(bool ok);
    void saveStateChanged();
    void unreadFileSetAside(const QString &path);
    // A save found the file changed by another program and wrote nothing: merge, then save.
    void outsideChangeFound();

private:
    // The save waiting for the worker, shared with it.
    struct Waiting
    {
        std::mutex mutex;
        bool queued = false;
        PromptList prompts;
        quint64 edits = 0;
        QList<std::function<void()>> afterSaved;
    };

    void finish(const LibraryFile::SaveResult &result, quint64 edits,
                const QList<std::function<void()>> &afterSaved);
    void retry();

    Snapshot m_snapshot;
    std::shared_ptr<LibraryFile> m_file;
    bool m_lockEachWrite = false;
    bool m_mergesOutsideChanges = false;
    std::shared_ptr<Waiting> m_waiting;
    QString m_path; // of the last save, for the retries
    QList<QTimer *> m_delayedSaves;
    QTimer *m_retryTimer;
    quint64 m_editCount = 0;
    quint64 m_savedEdits = 0;
    QString m_saveError;
    QThreadPool m_worker;
};
