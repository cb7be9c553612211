#include "library_singletons.h"

#include "services/console.h"
#include "startup_library.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlEngine>

namespace {
QString &chosenLibraryFile()
{
    static QString path;
    return path;
}
} // namespace

void LibrarySingleton::setLibraryFile(const QString &path)
{
    chosenLibraryFile() = path;
}

QString LibrarySingleton::libraryFile()
{
    // Decided once: the library's path is asked for at every save.
    if (chosenLibraryFile().isEmpty())
        chosenLibraryFile() = StartupLibrary::file(QString());
    return chosenLibraryFile();
}

PromptLibrary *LibrarySingleton::instance()
{
    static PromptLibrary *library = [] {
        auto *created = new PromptLibrary(LibrarySingleton::libraryFile,
                                          QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created,
                         [created] {
                             const QString recovery = created->saveAtQuit();
                             if (!recovery.isEmpty()) {
                                 printConsoleLine(QStringLiteral("The library could not be saved; "
                                                                 "your prompts were written to ")
                                                  + recovery);
                             }
                         });
        // Each save takes the library's lock, so that it never meets a quipkeeper-cli change
        // half way; changes made outside are merged in.
        created->init(PromptLibrary::Locking::EachWrite);
        created->followOutsideChanges();
        return created;
    }();
    return library;
}

PromptLibrary *LibrarySingleton::create(QQmlEngine *, QJSEngine *)
{
    PromptLibrary *library = instance();
    // The application owns the library; engines come and go (tests make several).
    QJSEngine::setObjectOwnership(library, QJSEngine::CppOwnership);
    return library;
}

LibraryView *WindowViewSingleton::instance()
{
    static LibraryView *view = new LibraryView(LibrarySingleton::instance(),
                                               QCoreApplication::instance());
    return view;
}

LibraryView *WindowViewSingleton::create(QQmlEngine *, QJSEngine *)
{
    LibraryView *view = instance();
    QJSEngine::setObjectOwnership(view, QJSEngine::CppOwnership);
    return view;
}

QmlLibraryView::QmlLibraryView(QObject *parent) : LibraryView(LibrarySingleton::instance(), parent)
{
}
