// quipkeeper-cli's reading commands on generated libraries, timed from start to exit of the
// real executable, as a user at a terminal sees them. Target: list --search well under a
// second at 100k prompts.
#include "library_generator.h"
#include "models/prompt_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QString libraryFile(int count)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    auto found = files.find(count);
    if (found != files.end())
        return found->second;
    const QString path = folder.path() + QStringLiteral("/library-%1.json").arg(count);
    const QByteArray bytes = PromptJson::writeArray(LibraryGenerator::generate(count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark library");
    return files.emplace(count, path).first->second;
}

void runCli(benchmark::State &state, const QStringList &command)
{
    const QStringList arguments =
        command + QStringList{QStringLiteral("--library"), libraryFile(int(state.range(0)))};
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(QUIPKEEPER_CLI_PATH), arguments);
        if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
            state.SkipWithError("quipkeeper-cli failed");
            return;
        }
        benchmark::DoNotOptimize(cli.readAllStandardOutput().size());
    }
}

void BM_CliListSearch(benchmark::State &state)
{
    runCli(state, {QStringLiteral("list"), QStringLiteral("--search"), QStringLiteral("review")});
}

void BM_CliList(benchmark::State &state)
{
    runCli(state, {QStringLiteral("list"), QStringLiteral("--page"), QStringLiteral("3")});
}

void BM_CliTags(benchmark::State &state)
{
    runCli(state, {QStringLiteral("tags")});
}

} // namespace

BENCHMARK(BM_CliListSearch)->Arg(10000)->Arg(100000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliList)->Arg(10000)->Arg(100000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliTags)->Arg(10000)->Arg(100000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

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
