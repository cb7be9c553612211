#include "library_writer.h"

#include "atomic_file.h"
#include "library_lock.h"
#include "models/prompt_json.h"
#include "platform/state_folder.h"
#include "services/logging_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTimer>

#include <optional>

namespace {

LoggingService &logger()
{
    return LoggingService::instance();
}

} // namespace

LibraryWriter::LibraryWriter(Snapshot snapshot, QObject *parent)
    : QObject(parent),
      m_snapshot(std::move(snapshot)),
      m_file(std::make_shared<LibraryFile>()),
      m_waiting(std::make_shared<Waiting>()),
      m_retryTimer(new QTimer(this))
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    m_retryTimer->setInterval(saveRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &LibraryWriter::retry);
}

LibraryWriter::~LibraryWriter()
{
    // A save that failed is not tried again here: the command-line tool has already reported
    // it, and the window tried again at quit.
    flush(m_path, false);
}

void LibraryWriter::run(std::function<void()> job)
{
    m_worker.start([job = std::move(job)] {
        try {
            job();
        } catch (...) {
            // Jobs handle their own failures; this only keeps a surprise off the worker.
        }
    });
}

void LibraryWriter::setRetryInterval(int ms)
{
    m_retryTimer->setInterval(ms);
}

void LibraryWriter::saveSoon(const QString &path)
{
    m_path = path;
    // Every call schedules its own save; none cancels or postpones another.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, path] {
        m_delayedSaves.removeOne(timer);
        timer->deleteLater();
        saveNow(path);
    });
    m_delayedSaves.append(timer);
    timer->start(delayedSaveMs);
}

void LibraryWriter::saveNow(const QString &path, std::function<void()> afterSaved)
{
    m_path = path;
    bool start = false;
    {
        // The library as it is now replaces what a waiting write would have written.
        const std::lock_guard guard(m_waiting->mutex);
        m_waiting->prompts = m_snapshot(); // shares the data: no copy on this thread
        m_waiting->edits = m_editCount;
        if (afterSaved)
            m_waiting->afterSaved.append(std::move(afterSaved));
        start = !std::exchange(m_waiting->queued, true);
    }
    if (!start)
        return;
    run([this, path, waiting = m_waiting, file = m_file, lockEachWrite = m_lockEachWrite] {
        PromptList prompts;
        quint64 edits = 0;
        QList<std::function<void()>> afterSaved;
        {
            const std::lock_guard guard(waiting->mutex);
            prompts = std::move(waiting->prompts);
            edits = waiting->edits;
            afterSaved = std::move(waiting->afterSaved);
            waiting->prompts.clear();
            waiting->afterSaved.clear();
            waiting->queued = false;
        }
        LibraryFile::SaveResult result;
        try {
            // Nothing is written without the lock: a command-line change may be under way.
            std::optional<LibraryLock> lock;
            if (lockEachWrite)
                lock.emplace(path);
            if (lock && !lock->tryAcquire(lockWaitMs))
                result.error = lock->failureMessage();
            else
                result = file->save(path, prompts);
        } catch (const std::exception &e) {
            result.ok = false;
            result.error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(this, [this, result, edits, afterSaved] {
            finish(result, edits, afterSaved);
        });
    });
}

void LibraryWriter::finish(const LibraryFile::SaveResult &result, quint64 edits,
                           const QList<std::function<void()>> &afterSaved)
{
    if (!result.copiedAsidePath.isEmpty()) {
        logger().warning(QStringLiteral("The library file was not read completely; it was copied "
                                        "aside to ")
                         + result.copiedAsidePath);
        emit unreadFileSetAside(result.copiedAsidePath);
    }
    if (result.outsideChange && m_mergesOutsideChanges) {
        // Not a failure: the change is kept in memory and written once the file is merged.
        logger().info(result.error + QStringLiteral("; merging before saving"));
        for (const auto &callback : afterSaved)
            callback();
        emit outsideChangeFound();
        return;
    }
    if (result.ok)
        m_savedEdits = std::max(m_savedEdits, edits);
    else
        logger().error(QStringLiteral("Error saving prompts"), result.error);
    // The change stays in memory; it is written again at the next save or by the timer.
    if (!result.ok && hasUnsavedChanges())
        m_retryTimer->start();
    else if (!hasUnsavedChanges())
        m_retryTimer->stop();
    const QString error = result.ok ? QString() : result.error;
    if (error != m_saveError) {
        m_saveError = error;
        emit saveStateChanged();
    }
    emit saveFinished(result.ok);
    for (const auto &callback : afterSaved)
        callback();
}

void LibraryWriter::retry()
{
    // A scheduled save will write the library anyway.
    if (m_saveError.isEmpty() || !hasUnsavedChanges() || !m_delayedSaves.isEmpty())
        return;
    saveNow(m_path);
}

void LibraryWriter::flush(const QString &path, bool retryFailed)
{
    const bool scheduled = !m_delayedSaves.isEmpty();
    for (QTimer *timer : std::as_const(m_delayedSaves)) {
        timer->stop();
        timer->deleteLater();
    }
    m_delayedSaves.clear();
    // Each scheduled save would have written the library as it is now: one write does.
    if (scheduled || (retryFailed && !m_saveError.isEmpty() && hasUnsavedChanges()))
        saveNow(path);
    m_worker.waitForDone();
}

QString LibraryWriter::recoveryFolder()
{
    return StateFolder::path() + QStringLiteral("/recovery");
}

QString LibraryWriter::saveAtQuit(const QString &path)
{
    flush(path, true);
    // The outcome of the last save is a queued call to this object: take it now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (!hasUnsavedChanges())
        return QString();
    const QByteArray bytes = PromptJson::writeArray(m_snapshot());
    const QString name = QStringLiteral("prompts-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"))
                         + QStringLiteral(".json");
    QString error;
    for (const QString &folder : {recoveryFolder(), QDir::tempPath()}) {
        const QString recovery = folder + QLatin1Char('/') + name;
        if (AtomicFile::replace(recovery, bytes, &error)) {
            logger().error(QStringLiteral("The library could not be saved (%1); the prompts were "
                                          "written to the recovery file %2")
                               .arg(m_saveError, recovery));
            return recovery;
        }
    }
    logger().error(QStringLiteral("The library could not be saved (%1), nor written to a "
                                  "recovery file (%2); changes made since the last save are lost")
                       .arg(m_saveError, error));
    return QString();
}
