// The library page's card with a very long content, for a content of 1 MB written as lines and
// as one paragraph, beside a card of ordinary length: the time until the whole content is laid
// out, and the CPU time of the first frame and of the longest frame until then (the window does
// not respond during a frame). The card is the real PromptCard of the app's QML module; the
// baseline is the same content in one TextEdit.
#include "models/prompt.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

namespace {

constexpr int oneMegabyte = 1 << 20;

// CPU time of this thread, which lays out, renders and runs QML: the machine's other load does
// not count.
qint64 threadCpuNanos()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString content(int kind)
{
    static const QString line = QStringLiteral(
        "Summarise the {topic} for the {audience}; keep the key figures and list open points. ");
    QString text;
    text.reserve(oneMegabyte + line.size());
    switch (kind) {
    case 0: // an ordinary prompt
        return line.repeated(6);
    case 1: // 1 MB as lines of about 90 characters
        while (text.size() < oneMegabyte)
            text += line.trimmed() + QLatin1Char('\n');
        break;
    default: // 1 MB as one paragraph
        while (text.size() < oneMegabyte)
            text += line;
        break;
    }
    text.truncate(oneMegabyte);
    return text;
}

struct Scene
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QQmlComponent> baseline;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1000, 800);
        window.show();
        engine.setIncubationController(window.incubationController());
        component = std::make_unique<QQmlComponent>(&engine);
        component->setData("import QtQuick\nimport Quipkeeper\nPromptCard { width: 960 }\n",
                           QUrl::fromLocalFile(QStringLiteral("/CardScene.qml")));
        if (component->isError())
            qFatal("%s", qPrintable(component->errorString()));
        // The content as one plain text item, as wide as the card's.
        baseline = std::make_unique<QQmlComponent>(&engine);
        baseline->setData("import QtQuick\nTextEdit { width: 912; readOnly: true; selectByMouse: true;"
                          " textFormat: TextEdit.PlainText; wrapMode: TextEdit.Wrap;"
                          " font.pixelSize: 14 }\n",
                          QUrl::fromLocalFile(QStringLiteral("/BaselineScene.qml")));
    }
};

// Made on first use, deleted before the application object.
std::unique_ptr<Scene> sharedScene;

Scene &scene()
{
    if (!sharedScene)
        sharedScene = std::make_unique<Scene>();
    return *sharedScene;
}

// Creation, layout and the first frame of one card.
void BM_CardFirstFrame(benchmark::State &state)
{
    Scene &s = scene();
    const QString text = content(int(state.range(0)));
    const Prompt prompt = Prompt::newPrompt().copyWith(
        {.title = QStringLiteral("A long prompt"), .content = text, .tags = QStringList{"work"}});
    double height = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadCpuNanos();
        QObject *object = s.component->createWithInitialProperties(
            {{"prompt", QVariant::fromValue(prompt)},
             {"promptId", prompt.id()},
             {"title", prompt.title()},
             {"content", prompt.content()},
             {"tags", prompt.tags()},
             {"favorite", false}});
        auto *card = qobject_cast<QQuickItem *>(object);
        if (!card)
            qFatal("%s", qPrintable(s.component->errorString()));
        card->setParentItem(s.window.contentItem());
        const QImage frame = s.window.grabWindow();
        state.counters["first_frame_cpu_ms"] = double(threadCpuNanos() - cpuStart) / 1e6;
        // Long contents are laid out block by block in later frames: until all are shown, the
        // longest frame is what the user feels.
        qint64 longestFrame = 0;
        qint64 longestEvents = 0;
        int frames = 0;
        QElapsedTimer limit;
        limit.start();
        while (!card->property("contentComplete").toBool()) {
            if (limit.elapsed() > 60000)
                qFatal("the card's content was not complete after a minute");
            const qint64 frameStart = threadCpuNanos();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const qint64 afterEvents = threadCpuNanos();
            longestEvents = qMax(longestEvents, afterEvents - frameStart);
            const QImage next = s.window.grabWindow();
            benchmark::DoNotOptimize(next);
            longestFrame = qMax(longestFrame, threadCpuNanos() - frameStart);
            ++frames;
        }
        state.counters["longest_frame_cpu_ms"] = double(longestFrame) / 1e6;
        state.counters["longest_events_cpu_ms"] = double(longestEvents) / 1e6;
        state.counters["frames"] = frames;
        state.counters["total_cpu_ms"] = double(threadCpuNanos() - cpuStart) / 1e6;
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        height = card->height();
        delete card;
    }
    state.counters["card_height"] = height;
}

// The same content in one TextEdit: what the card would cost without its blocks.
void BM_OneTextItemFirstFrame(benchmark::State &state)
{
    Scene &s = scene();
    const QString text = content(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadCpuNanos();
        auto *item = qobject_cast<QQuickItem *>(
            s.baseline->createWithInitialProperties({{"text", text}}));
        if (!item)
            qFatal("%s", qPrintable(s.baseline->errorString()));
        item->setParentItem(s.window.contentItem());
        const QImage frame = s.window.grabWindow();
        benchmark::DoNotOptimize(frame);
        state.counters["first_frame_cpu_ms"] = double(threadCpuNanos() - cpuStart) / 1e6;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        delete item;
    }
}

} // namespace

// 0: an ordinary card, 1: 1 MB of lines, 2: 1 MB in one paragraph.
BENCHMARK(BM_CardFirstFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneTextItemFirstFrame)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedScene.reset();
    return 0;
}
