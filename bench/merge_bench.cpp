// Merging an outside change into a large library: the same file read back (nothing to do),
// and a file another machine changed while this one changed other prompts and some of the
// same ones (edits, favourite marks, deletions, additions and conflicts on both sides).
#include "library_generator.h"
#include "store/library_merge.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

QString conflictTitle(const QString &title)
{
    return title + QStringLiteral(" (conflict)");
}

// One side's changes to base: the prompts chosen by `touched` are edited, marked or deleted
// in turn (by their hundred), and one prompt in three hundred is added at the end.
QList<Prompt> changed(const PromptList &base, const std::function<bool(qsizetype)> &touched,
                      const QString &tag)
{
    QList<Prompt> prompts;
    prompts.reserve(base.size() + base.size() / 300);
    for (qsizetype i = 0; i < base.size(); ++i) {
        const Prompt &p = base.at(i);
        if (!touched(i)) {
            prompts.append(p);
            continue;
        }
        switch ((i / 100) % 3) {
        case 0: prompts.append(p.copyWith({.content = p.content() + tag})); break;
        case 1: prompts.append(p.copyWith({.favorite = !p.favorite()})); break;
        default: break; // deleted
        }
    }
    for (qsizetype i = 0; i < base.size() / 300; ++i)
        prompts.append(Prompt::newPrompt().copyWith({.title = tag, .content = tag}));
    return prompts;
}

void BM_Merge_SameFile(benchmark::State &state)
{
    const PromptList library = LibraryGenerator::generate(int(state.range(0)));
    for (auto _ : state) {
        const LibraryMerge::Result result =
            LibraryMerge::merge(library, library, library, conflictTitle);
        benchmark::DoNotOptimize(result.prompts.size());
    }
}

void BM_Merge_ChangedOnBothSides(benchmark::State &state)
{
    const PromptList base = LibraryGenerator::generate(int(state.range(0)));
    // About 1% of the prompts changed on each side; one in three hundred on both (edited on
    // both: a conflict).
    const PromptList ours =
        changed(base, [](qsizetype i) { return i % 100 == 0; }, QStringLiteral(" (ours)"));
    const PromptList theirs = changed(
        base, [](qsizetype i) { return i % 100 == 50 || i % 300 == 0; },
        QStringLiteral(" (theirs)"));
    LibraryMerge::Result result;
    for (auto _ : state) {
        result = LibraryMerge::merge(base, ours, theirs, conflictTitle);
        benchmark::DoNotOptimize(result.prompts.size());
    }
    state.counters["added"] = result.added;
    state.counters["changed"] = result.changed;
    state.counters["removed"] = result.removed;
    state.counters["conflicts"] = result.conflicts;
}

} // namespace

BENCHMARK(BM_Merge_SameFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge_ChangedOnBothSides)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
