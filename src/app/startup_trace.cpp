#include "startup_trace.h"

#include "store/prompt_page_model.h"
#include "store/library_view.h"
#include "store/prompt_library.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace StartupTrace {

namespace {

void print(const char *moment)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("startup-trace %s %lld\n", moment,
                static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
}

// Shared by the GUI thread (the page is in place) and the render thread (frames).
struct State
{
    std::atomic<bool> pageReady{false};
    bool pageInFrame = false; // render thread only
    bool firstFrameSeen = false;
    bool firstPageSeen = false;
};

} // namespace

void installIfAsked(QQuickWindow *window, LibraryView *view)
{
    if (!window || !view || qEnvironmentVariableIntValue("QUIPKEEPER_STARTUP_TRACE") != 1)
        return;
    auto *state = new State;
    QObject::connect(window, &QObject::destroyed, [state] { delete state; });

    // The first page is in place when it shows cards (the first ones may come before the
    // whole file is read), or the empty state once the library is loaded.
    auto checkPage = [view, state] {
        if (view->currentPage()->rowCount() > 0 || (view->isLoaded() && view->filteredCount() == 0))
            state->pageReady = true;
    };
    QObject::connect(view->library(), &PromptLibrary::loaded, window, [] { print("library-loaded"); });
    QObject::connect(view, &LibraryView::changed, window, checkPage);
    checkPage();

    // The scene is synchronised while the GUI thread waits, so a frame whose synchronisation
    // starts after the page was in place shows it.
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [state] {
            if (state->pageReady)
                state->pageInFrame = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state] {
            if (!state->firstFrameSeen) {
                state->firstFrameSeen = true;
                print("first-frame");
            }
            if (state->pageInFrame && !state->firstPageSeen) {
                state->firstPageSeen = true;
                print("first-page");
            }
        },
        Qt::DirectConnection);
}

namespace {

// Whether the item with the focus is the picker's search field or inside it.
bool focusInSearchField(const QQuickWindow *picker)
{
    for (const QQuickItem *item = picker->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == QLatin1String("pickerSearchField"))
            return true;
    }
    return false;
}

struct PickerState
{
    std::atomic<bool> awaited{false}; // shown, its frame not yet printed
    bool focusInFrame = false;        // render thread only
};

} // namespace

void installForPickerIfAsked(QQuickWindow *picker)
{
    if (!picker || qEnvironmentVariableIntValue("QUIPKEEPER_STARTUP_TRACE") != 1)
        return;
    auto *state = new PickerState;
    QObject::connect(picker, &QObject::destroyed, [state] { delete state; });
    QObject::connect(picker, &QWindow::visibleChanged, picker, [state](bool visible) {
        state->awaited = visible;
        if (!visible)
            print("picker-hidden");
    });
    // As for the main window: the GUI thread waits while the scene is synchronised.
    QObject::connect(
        picker, &QQuickWindow::beforeSynchronizing, picker,
        [picker, state] { state->focusInFrame = state->awaited && focusInSearchField(picker); },
        Qt::DirectConnection);
    QObject::connect(
        picker, &QQuickWindow::frameSwapped, picker,
        [state] {
            if (state->focusInFrame && state->awaited.exchange(false)) {
                state->focusInFrame = false;
                print("picker-frame");
            }
        },
        Qt::DirectConnection);
}

} // namespace StartupTrace
