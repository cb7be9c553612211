// The app's start-up, measured on the real executable: each sample starts it as a separate
// process on a fresh temporary home holding an empty library, or a generated one of 10k or 100k
// prompts, with QUIPKEEPER_STARTUP_TRACE=1, and reads its two trace lines:
//   first frame  from the process start (just before the fork) to the window's first frame
//   first page   from that frame to the first frame showing the loaded library's first page
// Once the app has gone idle (no CPU time used for 300 ms), its peak RSS (VmHWM) is read and it
// is ended with SIGTERM, as a desktop logout would. The summary puts each size beside the empty
// library of the same run.
#include "app_process.h"
#include "library_generator.h"
#include "median.h"
#include "models/prompt_json.h"
#include "process_status.h"
#include "store/library_file.h"
#include "temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Sample
{
    bool ok = false;
    double firstFrameMs = 0; // process start to first frame
    double firstPageMs = 0;  // first frame to first page
    double loadedToPageMs = 0; // the store's "loaded" to first page (0 if before the window)
    double peakRssMb = 0;
    QString error;
};

struct Results
{
    std::vector<double> firstFrame, firstPage, loadedToPage, peakRss;
    double fileMb = 0;
};
std::map<int, Results> g_results;

QTemporaryDir *g_libraries = nullptr; // one generated file per size

QString libraryFor(int count)
{
    const QString path = g_libraries->filePath(QStringLiteral("prompts-%1.json").arg(count));
    if (count > 0 && !QFile::exists(path)) {
        QString error;
        LibraryFile::writeAtomically(path, PromptJson::writeArray(LibraryGenerator::generate(count)),
                                     &error);
    }
    return path;
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Sample startOnce(int count)
{
    Sample sample;
    TempHome home;
    if (count > 0) {
        QDir().mkpath(QFileInfo(home.libraryFile()).path());
        QFile::copy(libraryFor(count), home.libraryFile());
    }
    QProcessEnvironment env = AppProcess::environment(home);
    env.insert(QStringLiteral("QUIPKEEPER_STARTUP_TRACE"), QStringLiteral("1"));

    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 startNs = nowNs();
    app.start(QStringLiteral(QUIPKEEPER_APP_PATH), {});
    if (!app.waitForStarted(10000)) {
        sample.error = QStringLiteral("the app did not start");
        return sample;
    }

    qint64 firstFrameNs = 0;
    qint64 firstPageNs = 0;
    qint64 loadedNs = 0;
    QByteArray pending;
    QElapsedTimer limit;
    limit.start();
    while (firstPageNs == 0 && limit.elapsed() < 60000
           && app.state() == QProcess::Running) {
        app.waitForReadyRead(200);
        pending += app.readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (fields.size() != 3 || fields.at(0) != "startup-trace")
                continue;
            if (fields.at(1) == "first-frame")
                firstFrameNs = fields.at(2).toLongLong();
            else if (fields.at(1) == "library-loaded")
                loadedNs = fields.at(2).toLongLong();
            else if (fields.at(1) == "first-page")
                firstPageNs = fields.at(2).toLongLong();
        }
    }
    if (firstFrameNs > 0 && firstPageNs > 0) {
        waitUntilIdle(app.processId());
        sample.peakRssMb = processStatusMb(app.processId(), "VmHWM:");
        sample.firstFrameMs = double(firstFrameNs - startNs) / 1e6;
        sample.firstPageMs = double(firstPageNs - firstFrameNs) / 1e6;
        sample.loadedToPageMs = loadedNs > 0 ? double(firstPageNs - loadedNs) / 1e6 : 0;
        sample.ok = sample.peakRssMb > 0;
    } else {
        sample.error = QStringLiteral("no trace lines (is the app built with the start-up trace?)");
    }
    app.terminate();
    if (!app.waitForFinished(20000)) {
        app.kill();
        app.waitForFinished();
    }
    if (sample.ok && count > 0
        && AppProcess::logCount(home, QStringLiteral("Loaded %1 prompts").arg(count)) == 0) {
        sample.ok = false;
        sample.error = QStringLiteral("the app's log does not show the library loaded");
    }
    return sample;
}

void BM_Startup(benchmark::State &state)
{
    const int count = int(state.range(0));
    Results &results = g_results[count];
    if (count > 0)
        results.fileMb = double(QFileInfo(libraryFor(count)).size()) / (1024 * 1024);
    for (auto _ : state) {
        const Sample sample = startOnce(count);
        if (!sample.ok) {
            state.SkipWithError(qPrintable(sample.error));
            return;
        }
        state.SetIterationTime(sample.firstFrameMs / 1e3);
        results.firstFrame.push_back(sample.firstFrameMs);
        results.firstPage.push_back(sample.firstPageMs);
        results.loadedToPage.push_back(sample.loadedToPageMs);
        results.peakRss.push_back(sample.peakRssMb);
    }
}

void printSummary()
{
    const auto empty = g_results.find(0);
    if (empty == g_results.end() || empty->second.firstFrame.empty())
        return;
    const Results &base = empty->second;
    std::printf("\n%-34s %8s %10s %10s  %s\n", "measure (median)", "prompts", "library",
                "empty", "target");
    for (const auto &[count, r] : g_results) {
        if (count == 0 || r.firstFrame.empty())
            continue;
        std::printf("%-34s %8d %7.1f ms %7.1f ms  %s\n", "process start to first frame", count,
                    median(r.firstFrame), median(base.firstFrame),
                    count <= 10000 ? "no later than empty" : "");
        std::printf("%-34s %8d %7.1f ms %7.1f ms  %s\n", "first frame to first page", count,
                    median(r.firstPage), median(base.firstPage),
                    count <= 10000 ? "<= 200 ms" : "reported");
        std::printf("%-34s %8d %7.1f ms %7.1f ms  %s\n", "  of which: library loaded to page",
                    count, median(r.loadedToPage), median(base.loadedToPage), "");
        const double above = median(r.peakRss) - median(base.peakRss);
        std::printf("%-34s %8d %7.1f MB %7.1f MB  file %.1f MB, %.1f MB above empty: %.2fx%s\n",
                    "peak RSS (VmHWM)", count, median(r.peakRss), median(base.peakRss), r.fileMb,
                    above, above / r.fileMb, count >= 100000 ? " (<= 2.5x)" : "");
    }
}

} // namespace

BENCHMARK(BM_Startup)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir libraries;
    g_libraries = &libraries;
    startOnce(0); // a first start outside the figures, with the app's libraries not yet cached
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
