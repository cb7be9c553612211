#include "prompt_library.h"

#include "l10n/app_localizations.h"
#include "library_lock.h"
#include "library_watcher.h"
#include "models/prompt_json.h"
#include "platform/state_folder.h"
#include "prompt_filter.h"
#include "services/logging_service.h"
#include "startup_library.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QStandardPaths>

namespace {

LoggingService &logger()
{
    return LoggingService::instance();
}

void logMerge(const LibraryMerge::Result &merged, const QString &source)
{
    logger().info(QStringLiteral("Merged a change made outside (%1): %2 added, %3 changed, "
                                 "%4 removed, %5 conflict copies")
                      .arg(QFileInfo(source).fileName())
                      .arg(merged.added)
                      .arg(merged.changed)
                      .arg(merged.removed)
                      .arg(merged.conflicts));
}

} // namespace

PromptLibrary::PromptLibrary(PathProvider libraryFile, QObject *parent)
    : QObject(parent),
      m_libraryFile(std::move(libraryFile)),
      m_writer(new LibraryWriter([this] { return m_prompts; }, this))
{
    connect(m_writer, &LibraryWriter::saveFinished, this, &PromptLibrary::saveFinished);
    connect(m_writer, &LibraryWriter::saveStateChanged, this, &PromptLibrary::saveStateChanged);
    connect(m_writer, &LibraryWriter::unreadFileSetAside, this, [this](const QString &path) {
        if (!m_loadProblem.isEmpty()) {
            m_loadProblem.clear();
            emit loadProblemChanged();
        }
        emit unreadFileSetAside(path);
    });
    connect(m_writer, &LibraryWriter::outsideChangeFound, this, &PromptLibrary::mergeOutsideChange);
}

PromptLibrary::~PromptLibrary()
{
    // The writer's own destructor writes the scheduled saves; it needs the prompts, so it goes
    // first.
    delete m_writer;
}

QString PromptLibrary::defaultLibraryFile()
{
    return StartupLibrary::defaultFile();
}

// Loading

void PromptLibrary::init(Locking locking)
{
    logger().info(QStringLiteral("Initializing PromptStore"));
    const QString path = m_libraryFile();
    if (locking == Locking::EachWrite)
        m_writer->lockEachWrite();
    m_writer->run([this, path, file = &m_writer->file()] {
        LibraryFile::LoadResult result;
        bool early = false;
        const auto afterPiece = [this, &early](const PromptList &readSoFar) {
            if (early || readSoFar.size() < earlyCount)
                return;
            early = true;
            QMetaObject::invokeMethod(this, [this, first = readSoFar.mid(0, earlyCount)] {
                if (m_loaded)
                    return;
                m_earlyPrompts = first;
                emit earlyPromptsRead();
            });
        };
        try {
            result = file->load(path, afterPiece);
        } catch (const std::exception &e) {
            result = {};
            result.exists = true;
            result.error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(this, [this, path, result = std::move(result)] {
            finishLoad(result);
            if (result.exists && !result.complete) {
                logger().error(QStringLiteral("Error initializing PromptStore"), result.error,
                               QStringLiteral("LibraryFile::load(%1)\nPromptStore::init()").arg(path));
            }
        });
    });
}

void PromptLibrary::finishLoad(const LibraryFile::LoadResult &result)
{
    if (!result.exists) {
        logger().info(QStringLiteral("No existing prompt data found"));
        m_loadedCompletely = true;
    } else {
        m_prompts = result.prompts;
        ++m_textsGeneration;
        ++m_revision;
        m_index.reset();
        m_allTags.reset();
        // The search texts follow from the worker; the library is shown first.
        buildIndexOnWorker();
        m_loadedCompletely = result.complete;
        m_loadError = result.error;
        if (!result.complete) {
            m_loadProblem = result.error;
            emit loadProblemChanged();
        }
        if (result.complete)
            logger().info(QStringLiteral("Loaded %1 prompts from storage").arg(m_prompts.size()));
    }
    m_earlyPrompts.clear();
    m_loaded = true;
    emit tagsChanged();
    emit promptsReset();
    emit countChanged();
    emit loaded();
}

void PromptLibrary::buildIndexOnWorker()
{
    const PromptList snapshot = m_prompts;
    const quint64 generation = m_textsGeneration;
    m_writer->run([this, snapshot, generation] {
        auto index = std::make_shared<SearchIndex>(snapshot);
        QMetaObject::invokeMethod(this, [this, index, generation] {
            if (m_index)
                return; // a search came first and made it
            if (generation == m_textsGeneration)
                m_index = std::move(*index);
            else
                buildIndexOnWorker(); // the library changed meanwhile: again, from it as it is
        });
    });
}

// A search right after loading may come before the worker's index: then it is made here.
const SearchIndex &PromptLibrary::searchIndex() const
{
    if (!m_index)
        m_index.emplace(m_prompts);
    return *m_index;
}

int PromptLibrary::indexOf(const QString &id) const
{
    int position = 0;
    for (const Prompt &prompt : m_prompts) {
        if (prompt.id() == id)
            return position;
        ++position;
    }
    return -1;
}

const QStringList &PromptLibrary::allTags() const
{
    if (!m_allTags)
        m_allTags = PromptFilter::allTags(m_prompts);
    return *m_allTags;
}

// Editing

void PromptLibrary::edited(bool textsChanged, bool tagsChanged)
{
    m_writer->noteEdit();
    ++m_revision;
    if (textsChanged)
        ++m_textsGeneration;
    if (tagsChanged) {
        m_allTags.reset();
        emit this->tagsChanged();
    }
}

void PromptLibrary::add(const Prompt &prompt)
{
    logger().info(QStringLiteral("Adding new prompt: ") + prompt.title());
    m_prompts.append(prompt);
    if (m_index)
        m_index->append(prompt);
    edited(true, !prompt.tags().isEmpty());
    emit promptsInserted(int(m_prompts.size()) - 1, 1);
    emit countChanged();
    m_writer->saveSoon(m_libraryFile());
}

void PromptLibrary::update(const Prompt &prompt)
{
    const int position = indexOf(prompt.id());
    if (position < 0)
        return;
    const bool tagsChanged = m_prompts.at(position).tags() != prompt.tags();
    m_prompts.replace(position, prompt);
    if (m_index)
        m_index->replace(position, prompt);
    edited(true, tagsChanged);
    // The views learn of the change once it is written. The prompt is most often still where
    // it was: a look there spares a walk through a large library.
    m_writer->saveNow(m_libraryFile(), [this, id = prompt.id(), position] {
        const int now = position < m_prompts.size() && m_prompts.at(position).id() == id
                            ? position
                            : indexOf(id);
        if (now >= 0)
            emit promptChanged(now);
    });
}

void PromptLibrary::remove(const QString &id)
{
    logger().info(QStringLiteral("Removing prompt with id: ") + id);
    bool tagsChanged = false;
    bool removed = false;
    QList<qsizetype> positions;
    qsizetype position = 0;
    for (const Prompt &prompt : m_prompts) {
        if (prompt.id() == id)
            positions.append(position);
        ++position;
    }
    // Each run of neighbours with the id is one removal, the last run first.
    while (!positions.isEmpty()) {
        const qsizetype last = positions.takeLast();
        qsizetype first = last;
        while (!positions.isEmpty() && positions.constLast() == first - 1)
            first = positions.takeLast();
        for (qsizetype i = last; i >= first; --i) {
            tagsChanged = tagsChanged || !m_prompts.at(i).tags().isEmpty();
            if (m_index)
                m_index->remove(i);
        }
        m_prompts.remove(first, last - first + 1);
        edited(true, tagsChanged);
        emit promptsRemoved(int(first), int(last - first + 1));
        removed = true;
    }
    // No prompt had the id: the views still go back to their first page.
    if (!removed)
        emit promptsRemoved(0, 0);
    emit countChanged();
    m_writer->saveSoon(m_libraryFile());
}

void PromptLibrary::duplicate(const Prompt &prompt)
{
    add(Prompt::newPrompt().copyWith({.title = prompt.title(),
                                      .content = prompt.content(),
                                      .tags = prompt.tags(),
                                      .favorite = prompt.favorite()}));
}

void PromptLibrary::toggleFavorite(const QString &id)
{
    logger().info(QStringLiteral("Toggling favorite for prompt id: ") + id);
    const int position = indexOf(id);
    if (position < 0)
        return;
    m_prompts.replace(position, m_prompts.at(position).copyWith({.favorite = !m_prompts.at(position).favorite()}));
    edited(false, false); // the search texts and tags are unchanged
    emit promptChanged(position);
    m_writer->saveSoon(m_libraryFile());
}

// Saving

void PromptLibrary::flushPendingSaves()
{
    m_writer->flush(m_libraryFile(), true);
}

QString PromptLibrary::saveAtQuit()
{
    return m_writer->saveAtQuit(m_libraryFile());
}

// Export and import

QFuture<QByteArray> PromptLibrary::exportJson()
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    m_writer->run([snapshot = m_prompts, promise] {
        promise->addResult(PromptJson::writeArray(snapshot));
        promise->finish();
    });
    return promise->future();
}

QFuture<std::optional<QString>> PromptLibrary::writeExportFile(const QString &folder,
                                                               const QString &name,
                                                               const QByteArray &bytes)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    m_writer->run([folder, name, bytes, promise] {
        std::optional<QString> written;
        QString ignored;
        const QString path = folder + QLatin1Char('/') + name;
        if (!folder.isEmpty() && LibraryFile::writeAtomically(path, bytes, &ignored))
            written = path;
        promise->addResult(written);
        promise->finish();
    });
    return promise->future();
}

QFuture<bool> PromptLibrary::importJson(const QString &text)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_writer->run([this, text, promise] {
        PromptJson::ReadResult read;
        auto index = std::make_shared<SearchIndex>();
        try {
            read = PromptJson::readArray(text.toUtf8());
            if (read.complete)
                *index = SearchIndex(read.prompts);
        } catch (const std::exception &) {
            read = {}; // too large to hold: rejected like any unreadable text
        }
        QMetaObject::invokeMethod(this, [this, read = std::move(read), index, promise] {
            if (!read.complete) {
                promise->addResult(false);
                promise->finish();
                return;
            }
            m_prompts = read.prompts;
            m_index = std::move(*index);
            edited(true, true);
            m_writer->saveNow(m_libraryFile(), [this, promise] {
                emit promptsReset();
                emit countChanged();
                promise->addResult(true);
                promise->finish();
            });
        });
    });
    return promise->future();
}

// Changes made outside

QString PromptLibrary::mergedCopiesFolder()
{
    return StateFolder::path() + QStringLiteral("/merged-copies");
}

void PromptLibrary::followOutsideChanges()
{
    if (m_watcher)
        return;
    m_writer->mergeOutsideChanges();
    m_watcher = new LibraryWatcher(m_libraryFile(), this);
    connect(m_watcher, &LibraryWatcher::libraryFileChanged, this, &PromptLibrary::mergeOutsideChange);
    connect(m_watcher, &LibraryWatcher::conflictCopiesFound, this, &PromptLibrary::mergeConflictCopies);
    if (m_loaded) {
        m_watcher->start();
        reportChangesWhileClosed();
    } else {
        connect(this, &PromptLibrary::loaded, m_watcher, &LibraryWatcher::start, Qt::SingleShotConnection);
        connect(this, &PromptLibrary::loaded, this, &PromptLibrary::reportChangesWhileClosed,
                Qt::SingleShotConnection);
    }
}

void PromptLibrary::reportChangesWhileClosed()
{
    // A library not read whole is set aside before anything is written; no base is kept.
    if (!m_loadedCompletely)
        return;
    const QString path = m_libraryFile();
    // A library just moved to this file was written by this process: a base kept for the file
    // from an earlier use would only tell the difference to that.
    const bool justWritten = std::exchange(m_movedHere, false);
    m_writer->run([this, path, justWritten, file = &m_writer->file()] {
        file->setBaseFile(LibraryBaseFile(path));
        const std::optional<PromptList> stored =
            justWritten ? std::nullopt : file->baseFile()->readIfOther(file->knownHash());
        // The library as loaded is the base from now on.
        file->keepBase(path);
        if (!stored)
            return;
        // What came in since the base, as a merge of the base with the file would take it (it
        // gives the file as it is: the library stays as loaded).
        auto changes = std::make_shared<LibraryMerge::Result>(
            LibraryMerge::merge(*stored, *stored, file->base(), {}));
        changes->prompts.clear(); // let go here, on the worker
        QMetaObject::invokeMethod(this, [this, path, changes] {
            logMerge(*changes, path);
            if (changes->differsFromOurs)
                emit outsideChangeMerged(changes->added, changes->changed, changes->removed,
                                         changes->conflicts);
        });
    });
}

void PromptLibrary::mergeOutsideChange()
{
    if (!m_loaded)
        return; // the load reads the file as it is
    // One read at a time; a change seen meanwhile is read after it.
    if (m_readingOutside) {
        m_readAgain = true;
        return;
    }
    readOutside(0);
}

void PromptLibrary::readOutside(int attempt)
{
    m_readingOutside = true;
    m_readAgain = false;
    const QString path = m_libraryFile();
    auto read = std::make_shared<LibraryFile::OutsideRead>();
    const quint64 mergesBefore = m_mergeCount;
    m_writer->run([this, path, read, attempt, mergesBefore, file = &m_writer->file()] {
        *read = file->readOutside(path);
        QMetaObject::invokeMethod(this, [this, path, read, attempt, mergesBefore] {
            if (!read->changed || mergesBefore != m_mergeCount) {
                m_readingOutside = false;
                // Nothing new (often this process's own write), or a merge came between.
                if (read->changed || m_readAgain)
                    mergeOutsideChange();
                else if (hasUnsavedChanges() && saveError().isEmpty())
                    m_writer->saveNow(path);
                return;
            }
            if (!read->complete) {
                if (attempt < unreadableRetries) {
                    QTimer::singleShot(unreadableRetryMs, this, [this, attempt] { readOutside(attempt + 1); });
                    return;
                }
                // It stays unreadable: kept aside as at start, never written over unread.
                m_readingOutside = false;
                logger().warning(QStringLiteral("The library file was changed by another program "
                                                "and cannot be read (%1); it is set aside")
                                     .arg(read->error));
                m_writer->run([path, file = &m_writer->file()] { file->acceptUnread(path); });
                m_writer->noteEdit();
                m_writer->saveNow(path);
                return;
            }
            mergeOnWorker(read->base, read->prompts, [this, path, read](const Merged &merged) {
                m_readingOutside = false;
                applyMerge(merged, path);
                // The file as read is what the library now follows (and the worker lets go of
                // the versions read).
                m_writer->run([path, read, file = &m_writer->file()] {
                    file->adopt(read->hash, read->prompts);
                    file->keepBase(path);
                });
                if (hasUnsavedChanges())
                    m_writer->saveNow(path);
                if (m_readAgain)
                    mergeOutsideChange();
            });
        });
    });
}

void PromptLibrary::mergeConflictCopies(const QStringList &paths)
{
    for (const QString &copy : paths) {
        auto read = std::make_shared<LibraryFile::ScanResult>();
        auto prompts = std::make_shared<PromptList>();
        m_writer->run([copy, read, prompts] {
            *read = LibraryFile::scan(copy, [prompts](Prompt &&prompt) {
                prompts->append(std::move(prompt));
            });
        });
        m_writer->run([this, copy, read, prompts] {
            QMetaObject::invokeMethod(this, [this, copy, read, prompts] {
                if (!read->complete) {
                    // Left where it is, for the user; it is looked at again when it changes.
                    logger().warning(QStringLiteral("The conflict copy %1 cannot be read: %2")
                                         .arg(copy, read->error));
                    return;
                }
                // The two versions meet for the first time: nothing counts as deleted.
                mergeOnWorker({}, *prompts, [this, copy](const Merged &merged) {
                    applyMerge(merged, copy);
                    moveMergedCopy(copy);
                });
            });
        });
    }
}

void PromptLibrary::moveMergedCopy(const QString &copy)
{
    const QString path = m_libraryFile();
    if (hasUnsavedChanges())
        m_writer->saveNow(path);
    // Once the merged library is written, the copy goes to the state folder.
    m_writer->run([this, copy] {
        QDir().mkpath(mergedCopiesFolder());
        const QFileInfo info(copy);
        QString target = mergedCopiesFolder() + QLatin1Char('/') + info.fileName();
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = mergedCopiesFolder() + QLatin1Char('/') + info.completeBaseName()
                     + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + info.suffix();
        // A rename across file systems fails: then a copy, and the original goes.
        const bool moved = QFile::rename(copy, target)
                           || (QFile::copy(copy, target) && QFile::remove(copy));
        QMetaObject::invokeMethod(this, [copy, target, moved] {
            if (moved)
                logger().info(QStringLiteral("Conflict copy merged and moved to ") + target);
            else
                logger().warning(QStringLiteral("Conflict copy merged but could not be moved: ") + copy);
        });
    });
}

void PromptLibrary::mergeOnWorker(const PromptList &base, const PromptList &theirs,
                                  const std::function<void(const Merged &)> &apply)
{
    // A merge of a large library takes longer than a frame: it is made on the worker, from a
    // snapshot of the library, together with what the views need to follow it (the row steps,
    // the tags, the search texts).
    const quint64 revision = m_revision;
    m_writer->run([this, base, theirs, ours = m_prompts, revision, apply] {
        auto merged = std::make_shared<Merged>();
        merged->result = LibraryMerge::merge(base, ours, theirs, &AppLocalizations::conflictCopyTitle);
        if (merged->result.differsFromOurs) {
            merged->rows = RowChanges::between(ours, merged->result.prompts);
            merged->allTags = PromptFilter::allTags(merged->result.prompts);
            merged->index = std::make_shared<SearchIndex>(merged->result.prompts);
        }
        QMetaObject::invokeMethod(this, [this, base, theirs, revision, merged, apply]() mutable {
            if (revision != m_revision)
                mergeOnWorker(base, theirs, apply); // an edit came between: again, with it
            else
                apply(*merged);
            // The versions merged are let go on the worker, after the jobs apply started:
            // freeing a large library holds a thread up for a while.
            m_writer->run([base = std::move(base), theirs = std::move(theirs),
                           merged = std::move(merged), apply = std::move(apply)] {});
        });
    });
}

void PromptLibrary::applyMerge(const Merged &merged, const QString &source)
{
    ++m_mergeCount;
    const LibraryMerge::Result &result = merged.result;
    if (result.differsFromOurs) {
        PromptList before = std::exchange(m_prompts, result.prompts);
        // The old library is let go on the worker: freeing a large one takes a while.
        m_writer->run([before = std::move(before)] {});
        m_index = std::move(*merged.index);
        const bool tagsChanged = !m_allTags || *m_allTags != merged.allTags;
        m_allTags = merged.allTags;
        ++m_textsGeneration;
        ++m_revision;
        if (tagsChanged)
            emit this->tagsChanged();
        m_applyingMerge = true;
        if (merged.rows.steps() <= mergeRowSignalsMax)
            emitRowChanges(merged.rows);
        else
            emit promptsReset();
        m_applyingMerge = false;
        emit countChanged();
    }
    // The file lacks what only this side had: it is written back, once.
    if (result.differsFromTheirs)
        m_writer->noteEdit();
    logMerge(result, source);
    if (result.differsFromOurs)
        emit outsideChangeMerged(result.added, result.changed, result.removed, result.conflicts);
}

void PromptLibrary::emitRowChanges(const RowChanges &rows)
{
    for (const RowChanges::Run &run : rows.removed)
        emit promptsRemoved(run.first, run.count);
    for (const RowChanges::Run &run : rows.inserted)
        emit promptsInserted(run.first, run.count);
    for (const int position : rows.changed)
        emit promptChanged(position);
}

// Moving to another file

QFuture<LibrarySwitch::Result> PromptLibrary::switchTo(const QString &file)
{
    auto promise = std::make_shared<QPromise<LibrarySwitch::Result>>();
    promise->start();
    const auto finish = [promise](const LibrarySwitch::Result &result) {
        promise->addResult(result);
        promise->finish();
    };
    const QString from = m_libraryFile();
    if (!m_loaded) {
        LibrarySwitch::Result result;
        result.error = QStringLiteral("The library is still being loaded");
        finish(result);
        return promise->future();
    }
    if (LibraryLock::canonicalPath(file) == LibraryLock::canonicalPath(from)) {
        LibrarySwitch::Result result;
        result.ok = true;
        result.prompts = m_prompts;
        finish(result);
        return promise->future();
    }
    // What was changed before the move still goes to the old file first.
    m_writer->flush(from, false);
    const PromptList ours = m_prompts;
    const quint64 revision = m_revision;
    m_writer->run([this, file, ours, revision, finish] {
        auto result = std::make_shared<LibrarySwitch::Result>(
            LibrarySwitch::run(file, ours, &AppLocalizations::conflictCopyTitle));
        QMetaObject::invokeMethod(this, [this, file, ours, revision, result, finish] {
            if (!result->ok) {
                logger().warning(QStringLiteral("The library could not be moved to %1: %2")
                                     .arg(file, result->error));
                finish(*result);
                return;
            }
            ++m_mergeCount; // a read of the old file under way is out of date
            m_libraryFile = [file] { return file; };
            m_writer->run([hash = result->hash, written = result->prompts, known = &m_writer->file()] {
                known->adopt(hash, written);
            });
            PromptList now = result->prompts;
            if (revision != m_revision) {
                // Edited during the move: the edits go onto the library as written there.
                const LibraryMerge::Result merged = LibraryMerge::merge(
                    ours, m_prompts, result->prompts, &AppLocalizations::conflictCopyTitle);
                now = merged.prompts;
                if (merged.differsFromTheirs)
                    m_writer->noteEdit();
            }
            if (now != m_prompts) {
                const PromptList before = std::exchange(m_prompts, now);
                m_index.reset();
                m_allTags.reset();
                ++m_textsGeneration;
                ++m_revision;
                buildIndexOnWorker();
                emit tagsChanged();
                const RowChanges rows = RowChanges::between(before, m_prompts);
                if (rows.steps() <= mergeRowSignalsMax)
                    emitRowChanges(rows);
                else
                    emit promptsReset();
                emit countChanged();
            }
            // Also what failed to reach the old file is written to the new one.
            if (hasUnsavedChanges())
                m_writer->saveNow(file);
            if (m_watcher) {
                m_watcher->disconnect(this);
                m_watcher->deleteLater();
                m_watcher = nullptr;
                m_movedHere = true;
                followOutsideChanges();
            }
            logger().info(QStringLiteral("The library is now %1 (%2)")
                              .arg(file,
                                   result->merged
                                       ? QStringLiteral("merged with the library there: %1 added, "
                                                        "%2 changed, %3 conflict copies")
                                             .arg(result->added)
                                             .arg(result->changed)
                                             .arg(result->conflicts)
                                       : QStringLiteral("copied there")));
            finish(*result);
        });
    });
    return promise->future();
}
