#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

// The app's own options, --help and --version. Both are answered before the window system is
// reached, so they also work without a display (over ssh, in a package check).
class CommandLine
{
public:
    // Whether the arguments ask for a text answer (help or version) rather than the window.
    static bool asksForText(int argc, char *argv[]);
    // Whether --picker asks for the quick picker rather than the window.
    static bool asksForPicker(int argc, char *argv[]);

    // Answers --help and --version, or a wrong option, and ends the process there; returns when
    // the window is to start, with the library file given by --library PATH (absolute), or an
    // empty text when none was.
    static QString process(const QCoreApplication &app);
    // The same library file without answering anything: nothing when the arguments are not
    // plainly the app's own options (the full start then reports them), else as process().
    static std::optional<QString> libraryOption(const QStringList &arguments);
};
