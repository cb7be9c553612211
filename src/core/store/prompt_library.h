#pragma once

#include "library_merge.h"
#include "library_switch.h"
#include "library_writer.h"
#include "models/prompt.h"
#include "row_changes.h"
#include "search_index.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The prompt library: the prompts in library order, their file (loaded and saved on a worker,
// see LibraryWriter), the edits, import and export, and the search texts of every prompt.
// Views of it (LibraryView) hold queries, filters and pages; any number of them follow one
// library through its row signals.
//
// All calls come from the UI thread.
class LibraryWatcher;

class PromptLibrary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loaded)
    Q_PROPERTY(int promptCount READ promptCount NOTIFY countChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveStateChanged)
    Q_PROPERTY(QString loadProblem READ loadProblem NOTIFY loadProblemChanged)

public:
    using PathProvider = std::function<QString()>;
    static constexpr int delayedSaveMs = LibraryWriter::delayedSaveMs;
    static constexpr int saveRetryMs = LibraryWriter::saveRetryMs;
    static constexpr int lockWaitMs = LibraryWriter::lockWaitMs;
    // The prompts handed over while the file is still being read: the first page.
    static constexpr int earlyCount = 10;
    // A merge that changes more runs of rows than this tells its listeners once, by
    // promptsReset(), rather than run by run: some listeners go over the whole library at
    // each signal.
    static constexpr int mergeRowSignalsMax = 64;
    // A changed library file that does not parse may be half written: it is read again this
    // many times, this far apart, before it is taken as unreadable.
    static constexpr int unreadableRetries = 3;
    static constexpr int unreadableRetryMs = 1000;

    // Whether the library takes its file's lock around each of its writes (the window) or its
    // caller holds it (the command-line tool, around one change).
    enum class Locking { ByCaller, EachWrite };

    explicit PromptLibrary(PathProvider libraryFile = defaultLibraryFile, QObject *parent = nullptr);
    ~PromptLibrary() override;

    // <application data>/quipkeeper/prompts.json
    static QString defaultLibraryFile();
    QString libraryFile() const { return m_libraryFile(); }

    // Starts loading the library file: earlyPromptsRead() when the first prompts are read,
    // then promptsReset() and loaded() when the whole file is.
    void init(Locking locking = Locking::ByCaller);
    bool isLoaded() const { return m_loaded; }
    bool loadedCompletely() const { return m_loadedCompletely; }
    QString loadError() const { return m_loadError; }
    // The load error while the unread file is still in place, empty once it was set aside.
    QString loadProblem() const { return m_loadProblem; }
    // Before loaded(): the first prompts of the file as far as they were read.
    const QList<Prompt> &earlyPrompts() const { return m_earlyPrompts; }

    const PromptList &prompts() const { return m_prompts; }
    int promptCount() const { return int(m_prompts.size()); }
    // The position of the first prompt with the id, or -1.
    int indexOf(const QString &id) const;
    // Every tag of the library once, in the filter bar's order.
    const QStringList &allTags() const;
    const SearchIndex &searchIndex() const;
    // Counts changes of the prompts' texts or positions: searches made before a change no
    // longer hold after it.
    quint64 textsGeneration() const { return m_textsGeneration; }
    // Counts every change of the prompts, loading included: what a view computed at another
    // revision no longer holds.
    quint64 revision() const { return m_revision; }

    void add(const Prompt &prompt);
    void update(const Prompt &prompt);
    Q_INVOKABLE void remove(const QString &id);
    void duplicate(const Prompt &prompt);
    Q_INVOKABLE void toggleFavorite(const QString &id);

    // The library in the file's form, made on the worker.
    QFuture<QByteArray> exportJson();
    // Writes bytes to a new file in folder on the worker; gives its path, or none when it could
    // not be written.
    QFuture<std::optional<QString>> writeExportFile(const QString &folder, const QString &name,
                                                    const QByteArray &bytes);
    // Replaces the library by the prompts of the text; false when the text was rejected. It
    // completes once the new library's save is over.
    QFuture<bool> importJson(const QString &text);

    // From the load on, follows the library's folder: a change made to the file by another
    // program (the command-line tool, a sync service) is merged into the library (see
    // LibraryMerge), the views follow, and the merged library is written back once when it
    // differs from the file. Conflict copies a sync service leaves beside the file are merged
    // in too (as a library met for the first time), then moved to mergedCopiesFolder().
    // The library as last read or written is kept in the state folder (LibraryBaseFile): at
    // the next start, what changed in the file meanwhile is told as a merge would tell it.
    void followOutsideChanges();
    // <state folder>/merged-copies
    static QString mergedCopiesFolder();
    // Reads the file now and merges it when another program changed it (also what a save
    // that met such a change does).
    void mergeOutsideChange();
    // While a merge's row signals are emitted: views may wait for outsideChangeMerged() and
    // update once.
    bool isApplyingMerge() const { return m_applyingMerge; }

    // Moves the library to another file (see LibrarySwitch): the saves scheduled for the old
    // file are written there first, the library there is merged in (or the library copied
    // there) on the worker, and once that is written the library is the one in the new file:
    // the views follow (row signals, or promptsReset when there are many),
    // later saves, the per-write lock and the watching of outside changes go to it, and
    // libraryFile() gives it. When the result is not ok, nothing changed. The old file is
    // left as it is.
    QFuture<LibrarySwitch::Result> switchTo(const QString &file);

    QString saveError() const { return m_writer->saveError(); }
    bool hasUnsavedChanges() const { return m_writer->hasUnsavedChanges(); }
    void setSaveRetryInterval(int ms) { m_writer->setRetryInterval(ms); }
    static QString recoveryFolder() { return LibraryWriter::recoveryFolder(); }
    // Writes every scheduled save now (and a failed one again) and waits for every save under
    // way.
    Q_INVOKABLE void flushPendingSaves();
    // At quit: flushes, and when the library still cannot be written, writes it to a recovery
    // file and returns that file's path (the log names it too).
    QString saveAtQuit();

signals:
    void loaded();
    void earlyPromptsRead();
    // The rows of the library, as they change: positions in the library after the change
    // (inserted, changed) or before it (removed). A remove of an id that no prompt has gives
    // promptsRemoved(0, 0). A merge takes its whole result in first, then tells the steps
    // from the old rows to the new ones (see RowChanges).
    void promptsInserted(int first, int count);
    void promptChanged(int position);
    void promptsRemoved(int first, int count);
    // A wholly new library: the load, an import, a merge that changed too many rows to tell
    // one by one.
    void promptsReset();
    void countChanged();
    // The set of all tags may have changed (a tag added, edited or removed; a new library).
    void tagsChanged();
    // After each write of the library file (ok false when it failed).
    void saveFinished(bool ok);
    void saveStateChanged();
    void loadProblemChanged();
    // The library file that could not be read at start was copied aside to path.
    void unreadFileSetAside(const QString &path);
    // A change made outside was merged in (after its row signals); counts as seen from this
    // library (conflict copies made count in conflicts only).
    void outsideChangeMerged(int added, int changed, int removed, int conflicts);

private:
    void edited(bool textsChanged, bool tagsChanged);
    void buildIndexOnWorker();
    void finishLoad(const LibraryFile::LoadResult &result);
    void readOutside(int attempt);
    void mergeConflictCopies(const QStringList &paths);
    // Keeps the library's merge base in the state folder from now on, and tells what changed
    // in the file since the base kept at the last run (outsideChangeMerged).
    void reportChangesWhileClosed();
    // A merge made on the worker, with what it changes in the library as it was then.
    struct Merged
    {
        LibraryMerge::Result result;
        RowChanges rows;
        // Of the result, when it differs from the library.
        QStringList allTags;
        std::shared_ptr<SearchIndex> index;
    };
    // Merges base, the library and theirs on the worker, then calls apply here. When the
    // library changed meanwhile, it is merged again as it now is.
    void mergeOnWorker(const PromptList &base, const PromptList &theirs,
                       const std::function<void(const Merged &)> &apply);
    // Takes the merge's result in, tells the views and writes it back when needed.
    void applyMerge(const Merged &merged, const QString &source);
    void emitRowChanges(const RowChanges &rows);
    // Writes the merged library, then moves the conflict copy to mergedCopiesFolder().
    void moveMergedCopy(const QString &copy);

    PathProvider m_libraryFile;
    PromptList m_prompts;
    QList<Prompt> m_earlyPrompts;
    // The search texts of m_prompts, same positions; made on the worker after loading, or
    // here when a search comes first.
    mutable std::optional<SearchIndex> m_index;
    mutable std::optional<QStringList> m_allTags;
    quint64 m_textsGeneration = 0;
    quint64 m_revision = 0;

    bool m_loaded = false;
    bool m_loadedCompletely = false;
    QString m_loadError;
    QString m_loadProblem;

    LibraryWriter *m_writer;
    LibraryWatcher *m_watcher = nullptr;
    // Counts merges taken in: a read of the file begun before one is out of date.
    quint64 m_mergeCount = 0;
    bool m_readingOutside = false;
    bool m_readAgain = false;
    bool m_applyingMerge = false;
    bool m_movedHere = false; // switchTo() wrote the file now followed
};
