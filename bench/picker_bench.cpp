// The quick picker at 100k prompts, three figures:
//   --picker to picker frame  a running app (the real executable on a fresh temporary home with
//                             a generated library, QUIPKEEPER_STARTUP_TRACE=1) is asked by
//                             `quipkeeper --picker`: from just before that process is forked to
//                             the app's "picker-frame" trace line (the picker's first frame with
//                             the focus in its search field). The picker is then dismissed by a
//                             plain second start, which brings the window forward.
//   --picker process          from the same fork to the asking process's exit
//   keystroke to frame        in this process: the real picker window offscreen over a library
//                             of the same size with some prompts used; a key typed into its
//                             search field (letters of a query, then Backspace) until its next
//                             rendered frame
// The summary gives each median beside its target.
#include "app_process.h"
#include "library_generator.h"
#include "library_singletons.h"
#include "median.h"
#include "models/prompt_json.h"
#include "process_status.h"
#include "store/library_file.h"
#include "store/prompt_library.h"
#include "store/prompt_usage.h"
#include "temp_home.h"
#include "usage_singleton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

namespace {

constexpr int libraryCount = 100000;

std::vector<double> g_toFrame, g_toExit, g_keystroke;
double g_firstShowMs = 0;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The app running on a generated library, with its trace lines read as they come.
class RunningApp
{
public:
    bool start(QString *error)
    {
        QDir().mkpath(QFileInfo(m_home.libraryFile()).path());
        QString writeError;
        if (!LibraryFile::writeAtomically(
                m_home.libraryFile(),
                PromptJson::writeArray(LibraryGenerator::generate(libraryCount)), &writeError)) {
            *error = writeError;
            return false;
        }
        m_env = AppProcess::environment(m_home);
        m_env.insert(QStringLiteral("QUIPKEEPER_STARTUP_TRACE"), QStringLiteral("1"));
        m_app.setProcessEnvironment(m_env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(QStringLiteral(QUIPKEEPER_APP_PATH), {});
        if (!m_app.waitForStarted(10000) || waitForTrace("first-page", 60000) == 0) {
            *error = QStringLiteral("the app showed no first page");
            return false;
        }
        waitUntilIdle(m_app.processId());
        return true;
    }

    ~RunningApp()
    {
        if (m_app.state() != QProcess::NotRunning)
            AppProcess::quit(m_app);
    }

    qint64 pid() const { return m_app.processId(); }

    // Runs the app again with these arguments, as a later start; its time to exit in ns, or 0.
    qint64 runLater(const QStringList &arguments) const
    {
        QProcess later;
        later.setProcessEnvironment(m_env);
        later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 start = nowNs();
        later.start(QStringLiteral(QUIPKEEPER_APP_PATH), arguments);
        if (!later.waitForFinished(15000) || later.exitCode() != 0)
            return 0;
        return nowNs() - start;
    }

    // The time stamp of the next trace line of that name; 0 when none came in time.
    qint64 waitForTrace(const QByteArray &name, int timeoutMs)
    {
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < timeoutMs && m_app.state() == QProcess::Running) {
            int end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> fields = m_pending.left(end).trimmed().split(' ');
                m_pending.remove(0, end + 1);
                if (fields.size() == 3 && fields.at(0) == "startup-trace" && fields.at(1) == name)
                    return fields.at(2).toLongLong();
            }
            m_app.waitForReadyRead(100);
            m_pending += m_app.readAllStandardOutput();
        }
        return 0;
    }

private:
    TempHome m_home;
    QProcessEnvironment m_env;
    QProcess m_app;
    QByteArray m_pending;
};

void BM_PickerCommand(benchmark::State &state)
{
    RunningApp app;
    QString error;
    if (!app.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // A first call outside the figures: the picker's window is made on its first show.
    const qint64 firstStart = nowNs();
    const qint64 firstFrame = app.runLater({QStringLiteral("--picker")}) > 0
                                  ? app.waitForTrace("picker-frame", 15000)
                                  : 0;
    if (firstFrame == 0) {
        state.SkipWithError("the picker was not shown");
        return;
    }
    g_firstShowMs = double(firstFrame - firstStart) / 1e6;
    state.counters["first_show_ms"] = g_firstShowMs;
    for (auto _ : state) {
        // Dismissed by bringing the window forward, as another window taking the focus would.
        if (app.runLater({}) == 0 || app.waitForTrace("picker-hidden", 15000) == 0) {
            state.SkipWithError("the picker did not hide");
            return;
        }
        waitUntilIdle(app.pid()); // the hide's work done
        const qint64 start = nowNs();
        const qint64 exit = app.runLater({QStringLiteral("--picker")});
        const qint64 frame = app.waitForTrace("picker-frame", 15000);
        if (exit == 0 || frame == 0) {
            state.SkipWithError("the picker was not shown");
            return;
        }
        state.SetIterationTime(double(frame - start) / 1e9);
        g_toFrame.push_back(double(frame - start) / 1e6);
        g_toExit.push_back(double(exit) / 1e6);
    }
}

// The real picker window over the app's library (generated) and usage (50 prompts used).
class PickerUnderTest
{
public:
    bool open(QString *error)
    {
        PromptLibrary *library = LibrarySingleton::instance();
        while (!library->isLoaded())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QByteArray json = PromptJson::writeArray(LibraryGenerator::generate(libraryCount));
        QFuture<bool> done = library->importJson(QString::fromUtf8(json));
        while (!done.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 50; ++i)
            UsageSingleton::instance()->recordUse(library->prompts().at(i * 1999).id());

        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/Quipkeeper/picker/QuickPicker.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window) {
            *error = component.errorString();
            return false;
        }
        QMetaObject::invokeMethod(m_window.get(), "open");
        QElapsedTimer limit;
        limit.start();
        while (!m_window->isActive() && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        nextFrame();
        if (m_window->property("currentIndex").toInt() != 0) {
            *error = QStringLiteral("the picker shows no prompts");
            return false;
        }
        return true;
    }

    QQuickWindow *window() const { return m_window.get(); }

    void nextFrame()
    {
        QEventLoop loop;
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        m_window->update();
        loop.exec();
    }

    // Runs the action and waits for the next frame without asking for one: the action must
    // bring it (perhaps already while it runs, when Qt delivers events on its own).
    template<typename Action>
    double msToFrame(Action action)
    {
        QEventLoop loop;
        bool swapped = false;
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        action();
        if (!swapped)
            loop.exec();
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

// Queries typed letter by letter and taken back with Backspace. Each word comes back only
// after enough others that the view's few kept searches no longer hold it.
const QList<QByteArray> typedWords = {"review", "email", "draft", "query", "blog", "tone"};

std::vector<int> typedKeys()
{
    std::vector<int> keys;
    for (const QByteArray &word : typedWords) {
        for (const char letter : word)
            keys.push_back(letter);
        keys.insert(keys.end(), size_t(word.size()), int(Qt::Key_Backspace));
    }
    return keys;
}

void BM_PickerKeystroke(benchmark::State &state)
{
    PickerUnderTest picker;
    QString error;
    if (!picker.open(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // A word outside the figures first: the text's glyphs are made once per process.
    for (const char letter : QByteArray("notes"))
        picker.msToFrame([&] { QTest::keyClick(picker.window(), letter); });
    for (int i = 0; i < 5; ++i)
        picker.msToFrame([&] { QTest::keyClick(picker.window(), Qt::Key_Backspace); });

    const std::vector<int> keys = typedKeys();
    size_t i = 0;
    for (auto _ : state) {
        const int key = keys[i++ % keys.size()];
        const double ms = picker.msToFrame([&] {
            if (key == Qt::Key_Backspace)
                QTest::keyClick(picker.window(), Qt::Key_Backspace);
            else
                QTest::keyClick(picker.window(), char(key));
        });
        state.SetIterationTime(ms / 1e3);
        g_keystroke.push_back(ms);
    }
    state.counters["keys"] = double(keys.size());
}

void printSummary()
{
    std::printf("\n%-44s %10s  %s\n", "measure at 100k prompts (median)", "", "target");
    if (!g_toFrame.empty()) {
        std::printf("%-44s %7.1f ms  %s\n", "--picker start to picker frame with focus",
                    median(g_toFrame), "< 150 ms");
        std::printf("%-44s %7.1f ms  %s\n", "--picker process start to exit", median(g_toExit),
                    "<= 50 ms");
        std::printf("%-44s %7.1f ms  %s\n", "  the first call, which makes the window",
                    g_firstShowMs, "reported");
    }
    if (!g_keystroke.empty()) {
        std::printf("%-44s %7.1f ms  %s\n", "keystroke in the picker to next frame",
                    median(g_keystroke), "< 16 ms");
        std::vector<double> sorted = g_keystroke;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-44s %7.1f ms  %s\n", "  slowest of them", sorted.back(), "reported");
    }
}

} // namespace

BENCHMARK(BM_PickerCommand)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystroke)->Iterations(116)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home; // this process's own library and usage files stay here
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("DISABLE_POSTHOG", "true");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
