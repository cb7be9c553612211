// The prompt store against plain baselines measured in the same run: loading a library file,
// one search keystroke, serializing the library, and the UI thread's share of one save.
#include "library_generator.h"
#include "models/prompt_json.h"
#include "platform/qt_clipboard.h"
#include "store/prompt_filter.h"
#include "store/prompt_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// One generated library per size, written once to a temporary folder.
struct Library
{
    QList<Prompt> prompts;
    QByteArray bytes;
    QString file;
};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

const Library &library(int count)
{
    static std::map<int, Library> libraries;
    auto found = libraries.find(count);
    if (found != libraries.end())
        return found->second;
    Library library;
    library.prompts = LibraryGenerator::generate(count);
    library.bytes = PromptJson::writeArray(library.prompts);
    library.file = folder().path() + QStringLiteral("/library-%1.json").arg(count);
    QFile file(library.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(library.bytes) != library.bytes.size())
        qFatal("cannot write the benchmark library");
    return libraries.emplace(count, std::move(library)).first->second;
}

// Waits for the loaded notification; settled also waits for the search texts that the
// worker makes after loading.
std::unique_ptr<PromptStore> loadedStore(const QString &file, bool settled = true)
{
    auto store = std::make_unique<PromptStore>([file] { return file; }, &QtClipboard::instance());
    QEventLoop loop;
    QObject::connect(store.get(), &PromptStore::loaded, &loop, &QEventLoop::quit);
    store->init();
    loop.exec();
    if (settled) {
        store->flushPendingSaves();
        QCoreApplication::processEvents();
    }
    return store;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Typing a few words letter by letter, one keystroke per iteration.
QString keystroke(qint64 i)
{
    static const QStringList queries = [] {
        QStringList all;
        for (const QString &word : {QStringLiteral("weekly report"), QStringLiteral("会议记录"),
                                    QStringLiteral("{audience}"), QStringLiteral("Review")})
            for (qsizetype n = 1; n <= word.size(); ++n)
                all.append(word.left(n));
        return all;
    }();
    return queries.at(i % queries.size());
}

void BM_Load(benchmark::State &state)
{
    const Library &lib = library(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto store = loadedStore(lib.file, false); // file -> notified store
        state.SetIterationTime(seconds(timer));
        benchmark::DoNotOptimize(store->prompts().size());
    }
}

void BM_Load_BareFromJson(benchmark::State &state)
{
    const Library &lib = library(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument doc = QJsonDocument::fromJson(lib.bytes);
        state.SetIterationTime(seconds(timer));
        benchmark::DoNotOptimize(doc.isArray());
    }
}

void BM_Keystroke(benchmark::State &state)
{
    auto store = loadedStore(library(int(state.range(0))).file);
    qint64 i = 0;
    for (auto _ : state) {
        store->setQuery(keystroke(i++)); // the page model takes the new page on the signal
        benchmark::DoNotOptimize(store->paged().size());
        benchmark::DoNotOptimize(store->totalPages());
    }
}

void BM_Keystroke_NaiveScan(benchmark::State &state)
{
    const QList<Prompt> &prompts = library(int(state.range(0))).prompts;
    qint64 i = 0;
    for (auto _ : state) {
        const QList<Prompt> filtered =
            PromptFilter::filterNaive(prompts, keystroke(i++), {}, false);
        const QList<Prompt> page = PromptFilter::page(filtered, 1, 10);
        benchmark::DoNotOptimize(page.size());
        // Without a cache, totalPages filters the library once more.
        benchmark::DoNotOptimize(PromptFilter::filterNaive(prompts, keystroke(i - 1), {}, false).size());
    }
}

void BM_Serialize(benchmark::State &state)
{
    const QList<Prompt> &prompts = library(int(state.range(0))).prompts;
    for (auto _ : state)
        benchmark::DoNotOptimize(PromptJson::writeArray(prompts).size());
}

void BM_Serialize_QJsonToJsonCompact(benchmark::State &state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(library(int(state.range(0))).bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Compact).size());
}

// The UI thread's part of one save: the call that takes the snapshot and hands it to the
// worker, and the delivery of the result. The worker's write is not counted.
void BM_SaveUiThread(benchmark::State &state)
{
    auto store = loadedStore(library(int(state.range(0))).file);
    qint64 i = 0;
    for (auto _ : state) {
        const Prompt edited = store->prompts().at(i % store->prompts().size())
                                  .copyWith({.title = QStringLiteral("Edited %1").arg(i)});
        ++i;
        QElapsedTimer timer;
        timer.start();
        store->update(edited);
        double ui = seconds(timer);
        store->flushPendingSaves(); // waits for the worker: not UI work
        timer.restart();
        QCoreApplication::processEvents();
        ui += seconds(timer);
        state.SetIterationTime(ui);
    }
}

// Keeps each run's time per iteration so that the pairs can be printed side by side.
class PairReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
    }

    void printSummary() const
    {
        std::printf("\n%-24s %8s %12s %12s %8s  %s\n", "measure", "prompts", "store",
                    "baseline", "ratio", "target");
        pair("load (file to store)", "BM_Load", "BM_Load_BareFromJson", "manual_time",
             "<= 1.5x bare parse at 100k", false);
        pair("search keystroke", "BM_Keystroke", "BM_Keystroke_NaiveScan", "",
             ">= 5x faster at 10k, 100k", true);
        pair("serialize library", "BM_Serialize", "BM_Serialize_QJsonToJsonCompact", "",
             ">= 2x faster", true);
        for (const auto &[name, time] : times) {
            if (name.rfind("BM_SaveUiThread/", 0) == 0)
                std::printf("%-24s %8s %10.3f ms %12s %8s  %s\n", "save, UI thread",
                            name.substr(16, name.find('/', 16) - 16).c_str(), time * 1e3, "-",
                            "-", "< 1 ms at 10k");
        }
    }

private:
    void pair(const char *label, const std::string &ours, const std::string &base,
              const std::string &suffix, const char *target, bool speedup) const
    {
        for (const int n : {1000, 10000, 100000}) {
            const std::string tail = "/" + std::to_string(n) + (suffix.empty() ? "" : "/" + suffix);
            const auto a = times.find(ours + tail), b = times.find(base + tail);
            if (a == times.end() || b == times.end())
                continue;
            const double ratio = speedup ? b->second / a->second : a->second / b->second;
            std::printf("%-24s %8d %10.3f ms %9.3f ms %7.2fx  %s\n", label, n,
                        a->second * 1e3, b->second * 1e3, ratio,
                        speedup ? (std::string(target) + " (baseline/store)").c_str()
                                : (std::string(target) + " (store/baseline)").c_str());
        }
    }

    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_BareFromJson)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_NaiveScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_QJsonToJsonCompact)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUiThread)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
