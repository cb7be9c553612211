#include "command_line.h"
#include "library_location.h"
#include "navigation_tracker.h"
#include "picker_request.h"
#include "picker_settings.h"
#include "picker_window.h"
#include "posthog_navigator_observer.h"
#include "quit_on_signal.h"
#include "library_singletons.h"
#include "single_instance.h"
#include "startup_trace.h"
#include "services/logging_service.h"
#include "services/posthog_service.h"
#include "services/update_service.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

namespace {
constexpr int pickerPrepareDelayMs = 1500;
} // namespace

// On Linux this is the window module, libquipkeeper-window.so, which the small `quipkeeper`
// program loads for everything but a quick picker call that a running app answers (see
// src/launch/main.cpp); elsewhere it is the program's main().
#ifdef QUIPKEEPER_WINDOW_MODULE
extern "C" Q_DECL_EXPORT int quipkeeper_window_main(int argc, char *argv[])
#else
int main(int argc, char *argv[])
#endif
{
    QGuiApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUIPKEEPER_VERSION));
    if (CommandLine::asksForText(argc, argv)) {
        QCoreApplication textOnly(argc, argv); // no display needed
        CommandLine::process(textOnly);
    }
#ifndef QUIPKEEPER_WINDOW_MODULE
    // `quipkeeper --picker` while the app runs (on Linux the small program has asked already).
    if (PickerRequest::isAsked(argc, argv) && PickerRequest::shownByRunningApp(argc, argv)) {
        // Nothing was made that needs an orderly end: skip the libraries' own clean-up, which
        // would take a good part of this short run.
        std::fflush(nullptr);
        std::_Exit(0);
    }
#endif

    QGuiApplication app(argc, argv);
    // The desktop entry's name (the Wayland app id) and the icon it shows; the X11 window class
    // is the application name, "Quipkeeper", as the entry's StartupWMClass says.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quipkeeper.Quipkeeper"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quipkeeper.png")));
    if (const QString library = CommandLine::process(app); !library.isEmpty())
        LibrarySingleton::setLibraryFile(library);
    const bool pickerAsked = CommandLine::asksForPicker(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // One window per user and library: a second start shows the first window and ends here,
    // before it logs, reports or reads anything.
    SingleInstance singleInstance(LibrarySingleton::libraryFile());
    const auto command = pickerAsked ? SingleInstance::Command::Picker : SingleInstance::Command::Activate;
    switch (singleInstance.claim(5000, command, InstanceRequest::startupActivationToken())) {
    case SingleInstance::Role::Secondary:
        return 0;
    case SingleInstance::Role::Unanswered:
        return 1;
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Alone:
        break;
    }
    // A move of the library on the settings page takes the check along.
    LibraryLocation::useSingleInstance(&singleInstance);

    LoggingService::instance().init();
    LoggingService::instance().info(QStringLiteral("Application started"));

    // The window's root starts the update service; it is stopped when the root goes away at
    // quit. Connected before the analytics client, which sends what it still holds on the same
    // signal, so that the stop is reported too.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        if (UpdateService::instance().isStarted())
            UpdateService::instance().dispose();
    });

    // The analytics set-up is waited for before the window loads; it always completes.
    {
        QFutureWatcher<void> analyticsReady;
        QEventLoop wait;
        QObject::connect(&analyticsReady, &QFutureWatcher<void>::finished, &wait, &QEventLoop::quit);
        analyticsReady.setFuture(PostHogService::instance().init());
        if (!analyticsReady.isFinished())
            wait.exec();
    }

    // From here on, SIGINT, SIGTERM and SIGHUP end the event loop like a normal quit (a signal
    // that comes while the window loads is taken once the event loop runs).
    QuitOnSignal quitOnSignal;

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Every route pushed in the window, the first page "/" included, becomes a screen view.
    PostHogNavigatorObserver screenViews(PostHogService::instance());
    screenViews.observe(NavigationTracker::instance());
    // Started for the quick picker, the window stays hidden until the user asks for it.
    if (pickerAsked)
        engine.setInitialProperties({{QStringLiteral("visible"), false}});
    engine.load(QUrl(QStringLiteral("qrc:/Quipkeeper/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    StartupTrace::installIfAsked(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()),
                                 WindowViewSingleton::instance());
    QObject::connect(&singleInstance, &SingleInstance::activationRequested, &engine, [&engine] {
        SingleInstance::bringToFront(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
        LoggingService::instance().info(QStringLiteral("Window brought to the front by a second start"));
    });
    PickerWindow picker(&engine);
    const auto showPicker = [&picker](const QString &token) {
        if (picker.show(token))
            LoggingService::instance().info(QStringLiteral("Quick picker shown"));
    };
    QObject::connect(&singleInstance, &SingleInstance::pickerRequested, &engine, showPicker);
    if (pickerAsked) {
        showPicker(InstanceRequest::startupActivationToken());
    } else {
        // The picker's window is made a while after the library is read, when the window has
        // settled, so that even the first call shows it at once.
        PromptLibrary *library = LibrarySingleton::instance();
        const auto prepareSoon = [&picker] { QTimer::singleShot(pickerPrepareDelayMs, &picker, &PickerWindow::prepare); };
        if (library->isLoaded())
            prepareSoon();
        else
            QObject::connect(library, &PromptLibrary::loaded, &picker, prepareSoon, Qt::SingleShotConnection);
    }
    PickerSettings *pickerSettings = PickerSettings::instance();
    QObject::connect(pickerSettings, &PickerSettings::activated, &engine, [&showPicker] { showPicker({}); });
    QObject::connect(&picker, &PickerWindow::copied, pickerSettings, &PickerSettings::pasteAfterCopy);
    pickerSettings->apply();

    return app.exec();
}
