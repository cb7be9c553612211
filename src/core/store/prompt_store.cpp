#include "prompt_store.h"

#include "models/prompt_json.h"
#include "models/timestamp.h"
#include "platform/qt_clipboard.h"
#include "prompt_filter.h"
#include "prompt_page_model.h"
#include "services/logging_service.h"

#include <QPromise>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

namespace {

LoggingService &logger()
{
    return LoggingService::instance();
}

} // namespace

PromptStore::PromptStore(QObject *parent)
    : PromptStore(defaultLibraryFile, &QtClipboard::instance(), parent)
{
}

PromptStore::PromptStore(PathProvider libraryFile, Clipboard *clipboard, QObject *parent,
                         PathProvider exportFolder)
    : QObject(parent),
      m_libraryFile(std::move(libraryFile)),
      m_exportFolder(std::move(exportFolder)),
      m_clipboard(clipboard),
      m_searchController(new SearchController(this)),
      m_pageModel(new PromptPageModel(this)),
      m_file(std::make_shared<LibraryFile>())
{
    // One worker: file jobs run one after the other, in the order they were started.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    connect(this, &PromptStore::changed, this, [this] { m_pageModel->setPrompts(paged()); });
}

PromptStore::~PromptStore()
{
    flushPendingSaves();
}

QString PromptStore::defaultLibraryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/quipkeeper/prompts.json");
}

QString PromptStore::defaultExportFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + QStringLiteral("/Quipkeeper/exports");
}

void PromptStore::runOnWorker(std::function<void()> job)
{
    m_worker.start([job = std::move(job)] {
        try {
            job();
        } catch (...) {
            // Jobs handle their own failures; this only keeps a surprise off the worker.
        }
    });
}

// Loading

void PromptStore::init()
{
    logger().info(QStringLiteral("Initializing PromptStore"));
    const QString path = m_libraryFile();
    runOnWorker([this, path, file = m_file] {
        LibraryFile::LoadResult result;
        try {
            result = file->load(path);
        } catch (const std::exception &e) {
            result = {};
            result.exists = true;
            result.error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(this, [this, path, result = std::move(result)] {
            if (!result.exists) {
                logger().info(QStringLiteral("No existing prompt data found"));
                m_loadedCompletely = true;
            } else {
                m_prompts = result.prompts;
                // The search texts follow from the worker; the library is shown first.
                m_searchTexts = QStringList(m_prompts.size());
                ++m_positionsGeneration;
                computeSearchTexts();
                m_loadedCompletely = result.complete;
                m_loadError = result.error;
                libraryChanged();
                if (result.complete) {
                    logger().info(QStringLiteral("Loaded %1 prompts from storage")
                                   .arg(m_prompts.size()));
                } else {
                    logger().error(QStringLiteral("Error initializing PromptStore"), result.error,
                                QStringLiteral("LibraryFile::load(%1)\nPromptStore::init()")
                                    .arg(path));
                }
            }
            m_loaded = true;
            notify();
            emit loaded();
        });
    });
}

// Saving

void PromptStore::persist(std::function<void()> afterNotify)
{
    const QString path = m_libraryFile();
    const QList<Prompt> snapshot = m_prompts; // shares the data: no copy on this thread
    runOnWorker([this, path, snapshot, file = m_file, afterNotify = std::move(afterNotify)] {
        LibraryFile::SaveResult result;
        try {
            result = file->save(path, snapshot);
        } catch (const std::exception &e) {
            result.ok = false;
            result.error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(this, [this, result, afterNotify] {
            finishSave(result);
            if (afterNotify)
                afterNotify();
        });
    });
}

void PromptStore::finishSave(const LibraryFile::SaveResult &result)
{
    if (!result.copiedAsidePath.isEmpty()) {
        logger().warning(QStringLiteral("The library file was not read completely; it was copied "
                                     "aside to ")
                      + result.copiedAsidePath);
    }
    if (!result.ok)
        logger().error(QStringLiteral("Error saving prompts"), result.error);
    emit saveFinished(result.ok);
    notify();
}

void PromptStore::debouncedSave()
{
    // Every call schedules its own save; none cancels or postpones another.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        m_delayedSaves.removeOne(timer);
        timer->deleteLater();
        persist();
    });
    m_delayedSaves.append(timer);
    timer->start(delayedSaveMs);
}

void PromptStore::flushPendingSaves()
{
    if (!m_delayedSaves.isEmpty()) {
        for (QTimer *timer : std::as_const(m_delayedSaves)) {
            timer->stop();
            timer->deleteLater();
        }
        m_delayedSaves.clear();
        // Each of them would have written the library as it is now: one write does.
        persist();
    }
    m_worker.waitForDone();
}

// Editing

void PromptStore::add(const Prompt &prompt)
{
    logger().info(QStringLiteral("Adding new prompt: ") + prompt.title());
    m_prompts.append(prompt);
    m_searchTexts.append(PromptFilter::searchText(prompt));
    m_page = 1;
    libraryChanged();
    notify();
    debouncedSave();
}

void PromptStore::update(const Prompt &prompt)
{
    const auto found = std::find_if(m_prompts.cbegin(), m_prompts.cend(),
                                    [&](const Prompt &p) { return p.id() == prompt.id(); });
    if (found == m_prompts.cend())
        return;
    const qsizetype index = found - m_prompts.cbegin();
    m_prompts[index] = prompt;
    m_searchTexts[index] = PromptFilter::searchText(prompt);
    libraryChanged();
    persist();
}

void PromptStore::remove(const QString &id)
{
    logger().info(QStringLiteral("Removing prompt with id: ") + id);
    for (qsizetype i = m_prompts.size() - 1; i >= 0; --i) {
        if (m_prompts.at(i).id() == id) {
            m_prompts.removeAt(i);
            m_searchTexts.removeAt(i);
            ++m_positionsGeneration;
        }
    }
    m_page = 1;
    libraryChanged();
    notify();
    debouncedSave();
}

void PromptStore::duplicate(const Prompt &prompt)
{
    Prompt copy = Prompt::newPrompt().copyWith({.title = prompt.title(),
                                                 .content = prompt.content(),
                                                 .tags = prompt.tags(),
                                                 .favorite = prompt.favorite()});
    add(copy);
}

void PromptStore::toggleFavorite(const QString &id)
{
    logger().info(QStringLiteral("Toggling favorite for prompt id: ") + id);
    for (qsizetype i = 0; i < m_prompts.size(); ++i) {
        if (m_prompts.at(i).id() == id) {
            m_prompts[i] = m_prompts.at(i).copyWith({.favorite = !m_prompts.at(i).favorite()});
            libraryChanged(); // the search text is unchanged
            notify();
            debouncedSave();
            return;
        }
    }
}

// Search, filters and paging

void PromptStore::notify()
{
    emit changed();
}

void PromptStore::libraryChanged()
{
    m_viewsValid = false;
    m_allTags.reset();
}

void PromptStore::filtersChanged()
{
    m_viewsValid = false;
}

void PromptStore::computeSearchTexts()
{
    const QList<Prompt> snapshot = m_prompts;
    const quint64 generation = m_positionsGeneration;
    runOnWorker([this, snapshot, generation] {
        const QStringList texts = PromptFilter::searchTexts(snapshot);
        QMetaObject::invokeMethod(this, [this, texts, generation] {
            if (generation != m_positionsGeneration)
                return; // positions moved meanwhile; missing texts are made when needed
            for (qsizetype i = 0; i < texts.size() && i < m_searchTexts.size(); ++i) {
                if (m_searchTexts.at(i).isNull())
                    m_searchTexts[i] = texts.at(i);
            }
        });
    });
}

// A search right after loading may come before the worker's texts: make the missing ones.
void PromptStore::fillMissingSearchTexts() const
{
    for (qsizetype i = 0; i < m_searchTexts.size(); ++i) {
        if (m_searchTexts.at(i).isNull())
            m_searchTexts[i] = PromptFilter::searchText(m_prompts.at(i));
    }
}

void PromptStore::ensureViews() const
{
    if (m_viewsValid)
        return;
    if (!m_query.trimmed().isEmpty())
        fillMissingSearchTexts();
    m_filterActive = m_onlyFavorites || !m_selectedTags.isEmpty() || !m_query.trimmed().isEmpty();
    m_filtered = m_filterActive ? PromptFilter::filter(m_prompts, m_searchTexts, m_query,
                                                       m_selectedTags, m_onlyFavorites)
                                : QList<Prompt>();
    m_paged = PromptFilter::page(m_filterActive ? m_filtered : m_prompts, m_page, pageSize());
    m_viewsValid = true;
}

const QList<Prompt> &PromptStore::filtered() const
{
    ensureViews();
    // Without a filter the library itself is the result. Keeping no second handle on it
    // spares a copy of the whole list at the next edit.
    return m_filterActive ? m_filtered : m_prompts;
}

const QList<Prompt> &PromptStore::paged() const
{
    ensureViews();
    return m_paged;
}

int PromptStore::totalPages() const
{
    return PromptFilter::totalPages(filtered().size(), pageSize());
}

const QStringList &PromptStore::allTags() const
{
    if (!m_allTags)
        m_allTags = PromptFilter::allTags(m_prompts);
    return *m_allTags;
}

void PromptStore::setQuery(const QString &text)
{
    m_query = text;
    m_page = 1;
    filtersChanged();
    notify();
}

void PromptStore::clearQuery()
{
    m_searchController->clear();
    m_page = 1;
    setQuery(QString());
}

void PromptStore::toggleTag(const QString &tag)
{
    if (m_selectedTags.contains(tag))
        m_selectedTags.removeOne(tag);
    else
        m_selectedTags.append(tag);
    m_page = 1;
    filtersChanged();
    notify();
}

void PromptStore::toggleOnlyFavorites()
{
    m_onlyFavorites = !m_onlyFavorites;
    m_page = 1;
    filtersChanged();
    notify();
}

void PromptStore::clearFilters()
{
    m_selectedTags.clear();
    m_onlyFavorites = false;
    m_page = 1;
    filtersChanged();
    notify();
}

void PromptStore::setPage(int n)
{
    const int last = totalPages();
    m_page = std::clamp(n, 1, last);
    m_paged = PromptFilter::page(filtered(), m_page, pageSize());
    notify();
}

void PromptStore::nextPage()
{
    setPage(m_page + 1);
}

void PromptStore::prevPage()
{
    setPage(m_page - 1);
}

// Export and import

QFuture<ExportResult> PromptStore::exportJson()
{
    auto promise = std::make_shared<QPromise<ExportResult>>();
    promise->start();
    const QList<Prompt> snapshot = m_prompts;
    runOnWorker([this, snapshot, promise] {
        const QByteArray bytes = PromptJson::writeArray(snapshot);
        QMetaObject::invokeMethod(this, [this, bytes, promise] {
            QString error;
            if (!m_clipboard->setText(QString::fromUtf8(bytes), &error)) {
                promise->setException(std::make_exception_ptr(ClipboardError(error)));
                promise->finish();
                return;
            }
            const QString folder = m_exportFolder();
            const QString name = QStringLiteral("prompts-")
                                 + Timestamp::nowLocal().toIsoString().replace(
                                     QLatin1Char(':'), QLatin1Char('-'))
                                 + QStringLiteral(".json");
            runOnWorker([this, bytes, promise, folder, name] {
                ExportResult result;
                QString ignored;
                const QString path = folder + QLatin1Char('/') + name;
                if (!folder.isEmpty() && LibraryFile::writeAtomically(path, bytes, &ignored))
                    result.filePath = path;
                QMetaObject::invokeMethod(this, [promise, result] {
                    promise->addResult(result);
                    promise->finish();
                });
            });
        });
    });
    return promise->future();
}

QFuture<bool> PromptStore::importJson(const QString &text)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    runOnWorker([this, text, promise] {
        PromptJson::ReadResult read;
        QStringList texts;
        try {
            read = PromptJson::readArray(text.toUtf8());
            if (read.complete)
                texts = PromptFilter::searchTexts(read.prompts);
        } catch (const std::exception &) {
            read = {}; // too large to hold: rejected like any unreadable text
        }
        QMetaObject::invokeMethod(this, [this, read = std::move(read), texts, promise] {
            if (!read.complete) {
                promise->addResult(false);
                promise->finish();
                return;
            }
            m_prompts = read.prompts;
            m_searchTexts = texts;
            ++m_positionsGeneration;
            m_page = 1;
            libraryChanged();
            persist([this, promise] {
                notify();
                promise->addResult(true);
                promise->finish();
            });
        });
    });
    return promise->future();
}
