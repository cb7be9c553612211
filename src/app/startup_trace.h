#pragma once

class LibraryView;
class QQuickWindow;

// With QUIPKEEPER_STARTUP_TRACE=1 in the environment, the app prints console lines that
// bench/startup_bench reads:
//   startup-trace first-frame <ns>   the window's first rendered frame
//   startup-trace library-loaded <ns> the library reports its whole file read (absent when
//                                    that happened before the window was set up)
//   startup-trace first-page <ns>    the first frame rendered once the window's first page of
//                                    cards is in place (or the empty state of a loaded library)
//   startup-trace picker-frame <ns>  the quick picker's first frame rendered after it was shown
//                                    with the focus in its search field (once per show)
//   startup-trace picker-hidden <ns> the quick picker hid
// <ns> is the monotonic clock (CLOCK_MONOTONIC), which the benchmark compares with its own.
// Without the variable nothing is connected.
namespace StartupTrace {

void installIfAsked(QQuickWindow *window, LibraryView *view);
void installForPickerIfAsked(QQuickWindow *picker);

} // namespace StartupTrace
