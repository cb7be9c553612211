#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class PromptLibrary;
class QJSEngine;
class QQmlEngine;
class SingleInstance;

// Where the library lives: the file in use, shown on the settings page, and its move to a
// folder the user picks (PromptLibrary::switchTo merges the library there, or copies the
// library there). After a move the single-instance check follows the new file, and the choice
// is kept in the preferences under "library/file" and used at every start, unless the command
// line names a library for that run (StartupLibrary). QML singleton `LibraryLocation`.
class LibraryLocation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The library file in use, as the system writes paths.
    Q_PROPERTY(QString libraryFile READ libraryFile NOTIFY libraryFileChanged)
    // Its folder, where the folder dialog opens.
    Q_PROPERTY(QUrl libraryFolder READ libraryFolder NOTIFY libraryFileChanged)
    // A move is under way.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    explicit LibraryLocation(PromptLibrary *library, QObject *parent = nullptr);

    // The one for the application's library; made on first use.
    static LibraryLocation *instance();
    static LibraryLocation *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The running window's single-instance check, which a move takes along (none in tests).
    static void useSingleInstance(SingleInstance *singleInstance);

    QString libraryFile() const;
    QUrl libraryFolder() const;
    bool isBusy() const { return m_busy; }

    // Moves the library to prompts.json in folder (a path, or a file: URL as a folder dialog
    // gives it); switched() or switchFailed() tells the outcome.
    Q_INVOKABLE void chooseFolder(const QString &folder);

signals:
    void libraryFileChanged();
    void busyChanged();
    // The library is now path; merged tells whether a library there was merged in, with what
    // it brought.
    void switched(const QString &path, bool merged, int added, int changed, int conflicts);
    // Nothing changed: error says why; inUse when another Quipkeeper window has that library.
    void switchFailed(const QString &path, const QString &error, bool inUse);

private:
    void setBusy(bool busy);

    PromptLibrary *m_library;
    bool m_busy = false;
};
