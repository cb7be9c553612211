#pragma once

#include <QSettings>
#include <QString>

// The library file a start uses: the command line's, else the one kept in the preferences under
// "library/file" (LibraryLocation keeps it there after a move) while its folder is there, else
// prompts.json in the app data folder. Qt Core only: the small `quipkeeper` program works it
// out the same way before it asks a running app for the quick picker.
class StartupLibrary
{
public:
    static inline const QString preferenceKey = QStringLiteral("library/file");

    // The application's preferences, the file that also holds the language and the window's
    // place.
    static QSettings preferences();
    // The library file kept in the preferences, or empty.
    static QString preferredFile();
    // "<app data folder>/quipkeeper/prompts.json"
    static QString defaultFile();
    // The library file of a start: commandLineFile when not empty, else the preferred one while
    // its folder is there, else defaultFile().
    static QString file(const QString &commandLineFile);
};
