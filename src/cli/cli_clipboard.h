#pragma once

#include <QString>

// Puts text on the system clipboard so that it stays there after this short-lived process
// has ended.
//
// On X11 and Wayland the clipboard is served by the process that owns it: text set through
// Qt would vanish when the command ends (unless a clipboard manager happens to take it over).
// So on Linux the text is handed to wl-copy (Wayland) or xclip / xsel (X11), which keep
// serving it in the background. On macOS the pasteboard keeps the text itself, and Qt's
// clipboard is used (the caller runs a QGuiApplication there). Without a graphical session or
// without one of those tools the copy fails with an error instead of pretending to succeed.
namespace CliClipboard {

// True when this platform needs a QGuiApplication for copy().
bool needsGuiApplication();

bool copy(const QString &text, QString *error);

} // namespace CliClipboard
