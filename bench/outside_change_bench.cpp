// A change made outside, merged into a large library that the window follows: another program
// replaces the file with a version that edits, deletes and adds prompts, while this side has
// unsaved edits of some of the same prompts (conflicts). Measured in one run: the longest time
// the UI thread was held while the change came in, the time until the merged library was in
// the window, the write-back that follows, the merge function alone, and a plain load of the
// same file.
#include "library_generator.h"
#include "l10n/app_localizations.h"
#include "models/prompt_json.h"
#include "store/atomic_file.h"
#include "store/library_base_file.h"
#include "store/library_merge.h"
#include "store/library_view.h"
#include "store/prompt_filter.h"
#include "store/prompt_library.h"
#include "store/row_changes.h"
#include "store/search_index.h"
#include "temp_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <time.h>

namespace {

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The library of the run, its file, and the other program's version of it.
struct Versions
{
    QString file;
    PromptList base;
    QByteArray baseBytes;
    PromptList theirs;
    QByteArray theirsBytes;
};

// The prompts edited on this side, one at a time as a user does, before the change arrives.
bool editedHere(qsizetype i)
{
    return i % 10000 == 0;
}

const Versions &versions(int count)
{
    static TempHome home;
    static Versions v = [&] {
        Versions made;
        made.file = home.path() + QStringLiteral("/synced/prompts.json");
        made.base = LibraryGenerator::generate(count);
        made.baseBytes = PromptJson::writeArray(made.base);
        // The other program: edits one prompt in a hundred, deletes one in a hundred, edits
        // the prompts edited here too (conflicts) and adds one prompt in three hundred.
        for (qsizetype i = 0; i < made.base.size(); ++i) {
            const Prompt &p = made.base.at(i);
            if (i % 100 == 75)
                continue;
            if (i % 100 == 50 || editedHere(i))
                made.theirs.append(p.copyWith({.content = p.content() + QStringLiteral(" (theirs)")}));
            else
                made.theirs.append(p);
        }
        for (int i = 0; i < count / 300; ++i)
            made.theirs.append(Prompt::newPrompt().copyWith(
                {.title = QStringLiteral("From outside %1").arg(i), .content = QStringLiteral("text")}));
        made.theirsBytes = PromptJson::writeArray(made.theirs);
        return made;
    }();
    return v;
}

void writeOrDie(const QString &file, const QByteArray &bytes)
{
    QString error;
    if (!AtomicFile::replace(file, bytes, &error))
        qFatal("cannot write the benchmark library: %s", qPrintable(error));
}

// The longest gap between the ticks of a 1 ms timer on the UI thread: in time, and in the
// thread's own processor time (on a busy machine a thread also waits for a processor).
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestBusy = 0;
        m_sinceTick.start();
        m_busyAtTick = threadBusyNs();
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        tick();
    }
    double longestMs() const { return ms(m_longest); }
    double longestBusyMs() const { return ms(m_longestBusy); }

private:
    static qint64 threadBusyNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    void tick()
    {
        const qint64 busy = threadBusyNs();
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
        m_longestBusy = std::max(m_longestBusy, busy - m_busyAtTick);
        m_sinceTick.restart();
        m_busyAtTick = busy;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_busyAtTick = 0;
    qint64 m_longest = 0;
    qint64 m_longestBusy = 0;
};

std::unique_ptr<PromptLibrary> loaded(const QString &file, qint64 *loadNs = nullptr)
{
    auto library = std::make_unique<PromptLibrary>([file] { return file; });
    QEventLoop loop;
    QObject::connect(library.get(), &PromptLibrary::loaded, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    library->init();
    loop.exec();
    if (loadNs)
        *loadNs = timer.nsecsElapsed();
    // The search texts, made on the worker after the load.
    library->flushPendingSaves();
    QCoreApplication::processEvents();
    return library;
}

void BM_OutsideChange(benchmark::State &state)
{
    const Versions &v = versions(int(state.range(0)));
    double stall = 0;
    double busy = 0;
    double writeBack = 0;
    double added = 0;
    double conflicts = 0;
    for (auto _ : state) {
        // A window that follows the library from its start: no base of an earlier run.
        QFile::remove(LibraryBaseFile(v.file).path());
        writeOrDie(v.file, v.baseBytes);
        auto library = loaded(v.file);
        library->followOutsideChanges();
        LibraryView view(library.get()); // the window's page follows the library
        QEventLoop loop;
        QElapsedTimer timer;
        qint64 mergedAt = 0;
        qint64 writtenAt = 0;
        QObject::connect(library.get(), &PromptLibrary::outsideChangeMerged, &loop,
                         [&](int a, int, int, int c) {
                             mergedAt = timer.nsecsElapsed();
                             added = a;
                             conflicts = c;
                         });
        QObject::connect(library.get(), &PromptLibrary::saveFinished, &loop, [&](bool ok) {
            if (ok && mergedAt > 0 && !library->hasUnsavedChanges()) {
                writtenAt = timer.nsecsElapsed();
                loop.quit();
            }
        });
        // The other program writes; this side edits some of the same prompts before it has
        // seen that write, so its save meets the changed file and merges first.
        writeOrDie(v.file, v.theirsBytes);
        for (qsizetype i = 0; i < v.base.size(); ++i) {
            if (editedHere(i))
                library->update(v.base.at(i).copyWith({.content = QStringLiteral("ours")}));
        }
        StallMeter meter;
        timer.start();
        meter.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        meter.stop();
        if (writtenAt == 0) {
            state.SkipWithError("the merge was not written back");
            return;
        }
        state.SetIterationTime(ms(mergedAt) / 1e3);
        stall = std::max(stall, meter.longestMs());
        busy = std::max(busy, meter.longestBusyMs());
        writeBack += ms(writtenAt - mergedAt);
        library->flushPendingSaves();
        QCoreApplication::processEvents();
    }
    state.counters["longest_ui_stall_ms"] = stall;
    state.counters["longest_ui_busy_ms"] = busy;
    state.counters["write_back_ms"] = writeBack / double(state.iterations());
    state.counters["added"] = added;
    state.counters["conflicts"] = conflicts;
}

// The merge function alone, on the same versions (ours: the edits made above).
void BM_OutsideChange_MergeOnly(benchmark::State &state)
{
    const Versions &v = versions(int(state.range(0)));
    PromptList ours = v.base;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (editedHere(i))
            ours.replace(i, ours.at(i).copyWith({.content = QStringLiteral("ours")}));
    }
    for (auto _ : state) {
        const LibraryMerge::Result result =
            LibraryMerge::merge(v.base, ours, v.theirs, &AppLocalizations::conflictCopyTitle);
        benchmark::DoNotOptimize(result.prompts.size());
    }
}

// The worker's steps of the merge one by one: reading the changed file, the merge, the row
// steps for the views, the tags and the search texts of the result.
void BM_OutsideChange_WorkerSteps(benchmark::State &state)
{
    const Versions &v = versions(int(state.range(0)));
    PromptList ours = v.base;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (editedHere(i))
            ours.replace(i, ours.at(i).copyWith({.content = QStringLiteral("ours")}));
    }
    std::map<std::string, double> steps;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const PromptList theirs = PromptJson::readArray(v.theirsBytes).prompts;
        steps["read_ms"] += ms(timer.nsecsElapsed());
        timer.restart();
        const LibraryMerge::Result result =
            LibraryMerge::merge(v.base, ours, theirs, &AppLocalizations::conflictCopyTitle);
        steps["merge_ms"] += ms(timer.nsecsElapsed());
        timer.restart();
        const RowChanges rows = RowChanges::between(ours, result.prompts);
        steps["rows_ms"] += ms(timer.nsecsElapsed());
        benchmark::DoNotOptimize(rows.steps());
        timer.restart();
        benchmark::DoNotOptimize(PromptFilter::allTags(result.prompts).size());
        steps["tags_ms"] += ms(timer.nsecsElapsed());
        timer.restart();
        benchmark::DoNotOptimize(SearchIndex(result.prompts).size());
        steps["index_ms"] += ms(timer.nsecsElapsed());
    }
    for (const auto &[name, total] : steps)
        state.counters[name] = total / double(state.iterations());
}

// A plain load of the changed file, for scale.
void BM_OutsideChange_PlainLoad(benchmark::State &state)
{
    const Versions &v = versions(int(state.range(0)));
    writeOrDie(v.file, v.theirsBytes);
    for (auto _ : state) {
        qint64 loadNs = 0;
        auto library = loaded(v.file, &loadNs);
        state.SetIterationTime(ms(loadNs) / 1e3);
    }
}

} // namespace

BENCHMARK(BM_OutsideChange)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsideChange_MergeOnly)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsideChange_WorkerSteps)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsideChange_PlainLoad)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
