#pragma once

class QQmlApplicationEngine;
class QQuickWindow;

// The app's whole window for tests and tools that drive it: the Material style and Main.qml of
// the app's QML module, as the app loads them. The executable imports the module's plugin.
namespace AppWindow {

// Loads the window into engine; nullptr when it did not load.
QQuickWindow *load(QQmlApplicationEngine &engine);

} // namespace AppWindow
