// The library page's cost per search keystroke: from setQuery to the next rendered frame of
// the real page in an offscreen window, beside the store's own keystroke (setQuery to the new
// page) and an empty frame of the same window, all in one run. The page's own cost is
// BM_PageKeystroke minus BM_StoreKeystroke.
#include "library_generator.h"
#include "models/prompt_json.h"
#include "library_singletons.h"
#include "store/library_view.h"
#include "store/prompt_library.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <ctime>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

namespace {

QQuickWindow *g_window = nullptr;
int g_loadedCount = -1;

LibraryView *store()
{
    return WindowViewSingleton::instance();
}

// Replaces the store's library by a generated one of the given size, once per size.
void useLibrary(int count)
{
    if (g_loadedCount == count)
        return;
    store()->clearQuery();
    const QByteArray json = PromptJson::writeArray(LibraryGenerator::generate(count));
    QFuture<bool> done = store()->library()->importJson(QString::fromUtf8(json));
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    g_loadedCount = count;
}

// Two queries whose first pages differ, so every keystroke gives the page new cards to make.
QString keystroke(qint64 i)
{
    return i % 2 ? QStringLiteral("email") : QStringLiteral("review");
}

// Waits for the window's next rendered frame.
void nextFrame()
{
    QEventLoop loop;
    QObject::connect(g_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    g_window->update();
    loop.exec();
}

// This thread's own CPU time: what a step costs the UI thread, whatever the other threads do.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_StoreKeystroke(benchmark::State &state)
{
    useLibrary(int(state.range(0)));
    qint64 i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        store()->setQuery(keystroke(i++));
        benchmark::DoNotOptimize(store()->paged().size());
        state.SetIterationTime(seconds(timer));
        nextFrame(); // outside the timing: the page follows, as it would in the app
    }
}

void BM_PageKeystroke(benchmark::State &state)
{
    useLibrary(int(state.range(0)));
    nextFrame();
    qint64 i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        store()->searchController()->setText(keystroke(i));
        store()->setQuery(keystroke(i++));
        nextFrame();
        state.SetIterationTime(seconds(timer));
    }
}

// The cards of the window's page, in order.
QList<QQuickItem *> cards()
{
    auto *list = g_window->findChild<QQuickItem *>(QStringLiteral("promptList"));
    QList<QQuickItem *> found;
    for (int row = 0; list && row < list->property("count").toInt(); ++row) {
        QQuickItem *card = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                                  Q_ARG(int, row));
        found.append(card);
    }
    return found;
}

// A card's star on a page of ten: the library, the view and the page model on the UI thread,
// then the frame (outside the timing). Counts the cards made again, which should be none. The
// second argument 1 first writes the saves still pending (outside the timing): while a write
// holds the library's list, the first change after it copies the list.
void BM_FavoriteToggle(benchmark::State &state)
{
    useLibrary(int(state.range(0)));
    nextFrame();
    const QString id = store()->paged().at(3).id();
    const QList<QQuickItem *> before = cards();
    int madeAgain = 0;
    QList<double> uiThreadMs;
    const bool settled = state.range(1) != 0;
    for (auto _ : state) {
        if (settled)
            store()->library()->flushPendingSaves(); // no write holds the list meanwhile
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        store()->library()->toggleFavorite(id);
        uiThreadMs.append(threadCpuMs() - cpuBefore);
        state.SetIterationTime(seconds(timer));
        nextFrame();
        const QList<QQuickItem *> after = cards();
        for (qsizetype i = 0; i < before.size(); ++i)
            madeAgain += i >= after.size() || after.at(i) != before.at(i);
    }
    state.counters["cards_made_again"] = madeAgain;
    std::sort(uiThreadMs.begin(), uiThreadMs.end());
    state.counters["ui_thread_cpu_ms_median"] = uiThreadMs.isEmpty() ? 0 : uiThreadMs.at(uiThreadMs.size() / 2);
}

void BM_EmptyFrame(benchmark::State &state)
{
    useLibrary(int(state.range(0)));
    nextFrame();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        nextFrame();
        state.SetIterationTime(seconds(timer));
    }
}

} // namespace

BENCHMARK(BM_StoreKeystroke)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageKeystroke)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
// A fixed count: with a whole write of the library before each toggle, the default count (by
// the toggles' own time) would run for many minutes.
BENCHMARK(BM_FavoriteToggle)->ArgsProduct({{10000, 100000}, {0, 1}})->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home; // the store's library file and exports stay here
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("DISABLE_POSTHOG", "true");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData("import QtQuick\nimport QtQuick.Controls.Material\nimport Quipkeeper\n"
                    "ApplicationWindow { width: 1100; height: 760; visible: true\n"
                    "  LibraryPage { anchors.fill: parent } }",
                    QUrl(QStringLiteral("file:///bench/PageBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    g_window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    while (!store()->library()->isLoaded())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
