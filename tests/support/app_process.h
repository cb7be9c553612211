#pragma once

#include <QProcess>
#include <QString>

class TempHome;

// The built app run as a separate process on a temporary home, for tests of the whole program.
namespace AppProcess {

// The system environment with HOME and the XDG folders of the home, the runtime folder
// <home>/runtime (created, private), the offscreen platform and analytics off.
QProcessEnvironment environment(const TempHome &home);

// Everything the app logged today in that home (one log file a day), or empty.
QString logText(const TempHome &home);

// How often a line occurs in that log.
int logCount(const TempHome &home, const QString &line);

// Whether the app's home page is shown: its "Navigated to /" line has been logged `times` times.
bool windowShown(const TempHome &home, int times = 1);

// Ends the app with SIGTERM (a normal quit) and waits; true when it exited normally with 0.
bool quit(QProcess &app);

} // namespace AppProcess
