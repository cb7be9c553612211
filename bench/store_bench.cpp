// The prompt store against baselines measured in the same run: loading a library file (in a
// fresh process, and warm), its memory, one search keystroke (typing on, deleting back and a
// fresh query), serializing the library, and the UI thread's share of one save.
#include "cold_load.h"
#include "library_generator.h"
#include "models/prompt_json.h"
#include "platform/qt_clipboard.h"
#include "store/prompt_filter.h"
#include "store/library_view.h"
#include "store/prompt_library.h"
#include "store_bench_summary.h"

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
    PromptList prompts;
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

// Waits for the loaded notification; settled also waits for the search index that the
// worker makes after loading.
std::unique_ptr<PromptLibrary> loadedStore(const QString &file, bool settled = true)
{
    auto store = std::make_unique<PromptLibrary>([file] { return file; });
    QEventLoop loop;
    QObject::connect(store.get(), &PromptLibrary::loaded, &loop, &QEventLoop::quit);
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

// Loading

void coldLoad(benchmark::State &state, const QString &reader)
{
    const Library &lib = library(int(state.range(0)));
    double rss = 0;
    for (auto _ : state) {
        const ColdLoad::Sample sample = ColdLoad::sample(reader, lib.file);
        if (!sample.ok) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(sample.ms / 1e3);
        rss += sample.rssMb;
    }
    state.counters["rss_mb"] = rss / double(state.iterations());
    state.counters["file_mb"] = double(lib.bytes.size()) / (1024 * 1024);
}

void BM_LoadCold(benchmark::State &state)
{
    coldLoad(state, QStringLiteral("store"));
}

void BM_LoadCold_Simdjson(benchmark::State &state)
{
    coldLoad(state, QStringLiteral("simdjson"));
}

// The resident memory of a store whose library file does not exist.
void BM_EmptyStoreRss(benchmark::State &state)
{
    double rss = 0;
    for (auto _ : state) {
        const ColdLoad::Sample sample =
            ColdLoad::sample(QStringLiteral("store"), folder().path() + QStringLiteral("/none.json"));
        state.SetIterationTime(sample.ms / 1e3);
        rss += sample.rssMb;
    }
    state.counters["rss_mb"] = rss / double(state.iterations());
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

// Searching

enum Step { Fresh, Forward, Back };

struct Keystroke
{
    QString query;
    Step step;
};

// Words typed letter by letter after a fresh first letter, and words pasted whole (a fresh
// query) and then deleted letter by letter down to one, taking turns.
const QList<Keystroke> &keystrokes()
{
    static const QList<Keystroke> all = [] {
        const QStringList typed = {QStringLiteral("weekly report"), QStringLiteral("会议记录"),
                                   QStringLiteral("{audience}"), QStringLiteral("Review the code")};
        const QStringList pasted = {QStringLiteral("summarise the notes"),
                                    QStringLiteral("撰写一封邮件"), QStringLiteral("unit tests"),
                                    QStringLiteral("Explain")};
        QList<Keystroke> list;
        for (qsizetype w = 0; w < typed.size(); ++w) {
            for (qsizetype n = 1; n <= typed.at(w).size(); ++n)
                list.append({typed.at(w).left(n), n == 1 ? Fresh : Forward});
            for (qsizetype n = pasted.at(w).size(); n >= 1; --n)
                list.append({pasted.at(w).left(n), n == pasted.at(w).size() ? Fresh : Back});
        }
        return list;
    }();
    return all;
}

// Runs the keystrokes in turn; each iteration times the next one of the measured kind.
template <typename Search>
void typeKeystrokes(benchmark::State &state, Search &&search)
{
    const auto measured = Step(state.range(0));
    qint64 i = 0;
    for (auto _ : state) {
        for (;;) {
            const Keystroke &key = keystrokes().at(i++ % keystrokes().size());
            if (key.step != measured) {
                search(key.query);
                continue;
            }
            QElapsedTimer timer;
            timer.start();
            search(key.query);
            state.SetIterationTime(seconds(timer));
            break;
        }
    }
}

void BM_Keystroke(benchmark::State &state)
{
    auto store = loadedStore(library(int(state.range(1))).file);
    LibraryView view(store.get());
    typeKeystrokes(state, [&](const QString &query) {
        view.setQuery(query); // the page model takes the new page on the signal
        benchmark::DoNotOptimize(view.paged().size());
        benchmark::DoNotOptimize(view.totalPages());
    });
}

// The store's search before its index: a lower-cased QString per prompt, searched with
// QString::contains, and the filtered list copied out of the library at each keystroke.
void BM_Keystroke_Before(benchmark::State &state)
{
    const PromptList &prompts = library(int(state.range(1))).prompts;
    QStringList texts;
    for (const Prompt &prompt : prompts)
        texts.append(PromptFilter::searchText(prompt));
    typeKeystrokes(state, [&](const QString &query) {
        const QString needle = query.trimmed().toLower();
        QList<Prompt> filtered;
        qsizetype i = 0;
        for (const Prompt &prompt : prompts) {
            if (texts.at(i++).contains(needle))
                filtered.append(prompt);
        }
        benchmark::DoNotOptimize(PromptFilter::page(filtered, 1, 10).size());
        benchmark::DoNotOptimize(PromptFilter::totalPages(filtered.size(), 10));
    });
}

void BM_Keystroke_NaiveScan(benchmark::State &state)
{
    const PromptList &prompts = library(int(state.range(1))).prompts;
    typeKeystrokes(state, [&](const QString &query) {
        const QList<Prompt> filtered = PromptFilter::filterNaive(prompts, query, {}, false);
        benchmark::DoNotOptimize(PromptFilter::page(filtered, 1, 10).size());
        // Without a cache, totalPages filters the library once more.
        benchmark::DoNotOptimize(PromptFilter::filterNaive(prompts, query, {}, false).size());
    });
}

// Saving

void BM_Serialize(benchmark::State &state)
{
    const PromptList &prompts = library(int(state.range(0))).prompts;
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

} // namespace

const std::vector<int64_t> sizes = {1000, 10000, 100000};

BENCHMARK(BM_LoadCold)->ArgsProduct({sizes})->Repetitions(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCold_Simdjson)->ArgsProduct({sizes})->Repetitions(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyStoreRss)->Repetitions(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgsProduct({sizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_BareFromJson)->ArgsProduct({sizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->ArgsProduct({{Forward, Back, Fresh}, sizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_Before)->ArgsProduct({{Forward, Back, Fresh}, sizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_NaiveScan)->ArgsProduct({{Fresh}, sizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->ArgsProduct({sizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_QJsonToJsonCompact)->ArgsProduct({sizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUiThread)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    int exitCode = 0;
    if (ColdLoad::runIfChild(argc, argv, &exitCode))
        return exitCode;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
