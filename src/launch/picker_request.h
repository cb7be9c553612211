#pragma once

// `quipkeeper --picker` while the app runs: the running app is asked to show its quick picker
// before any window system or QML work, so that the command ends at once.
class PickerRequest
{
public:
    // Whether the arguments ask for the quick picker and nothing else before it (--help and
    // --version are answered first).
    static bool isAsked(int argc, char *argv[]);
    // Asks the app that runs with the library of this command line (--library, else the one a
    // start would use) to show its picker, with this process's activation token. True when it
    // took the request; false when nobody answered or the command line needs the full start to
    // report it. Makes and destroys its own QCoreApplication (which may take Qt's own options
    // out of argc and argv, as the full start's application would).
    static bool shownByRunningApp(int &argc, char *argv[]);
};
