#pragma once

#include "store/library_view.h"
#include "store/prompt_library.h"
#include "store/prompt_page_model.h"
#include "store/search_controller.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The application's one library, reachable from QML as the singleton `Library`. It is made on
// first use (the home page), starts loading its file without waiting, follows changes made to
// the file outside and writes its pending saves when the application quits.
struct LibrarySingleton
{
    Q_GADGET
    QML_FOREIGN(PromptLibrary)
    QML_NAMED_ELEMENT(Library)
    QML_SINGLETON

public:
    static PromptLibrary *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The shared library, made (and its loading started) on the first call.
    static PromptLibrary *instance();
    // The file of the library at start; set before the first instance() (the command line's
    // choice), else the one kept in the preferences or the default (StartupLibrary).
    static void setLibraryFile(const QString &path);
    static QString libraryFile();
};

// The library page's view of the library as the singleton `WindowView`: it belongs to the
// window, so its search, filters and page survive a trip to the settings page.
struct WindowViewSingleton
{
    Q_GADGET
    QML_FOREIGN(LibraryView)
    QML_NAMED_ELEMENT(WindowView)
    QML_SINGLETON

public:
    static LibraryView *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static LibraryView *instance();
};

// A view of its own for a QML screen: `LibraryView { id: view }` over the application's library.
class QmlLibraryView : public LibraryView
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LibraryView)

public:
    explicit QmlLibraryView(QObject *parent = nullptr);
};

struct PromptPageModelForeign
{
    Q_GADGET
    QML_FOREIGN(PromptPageModel)
    QML_NAMED_ELEMENT(PromptPageModel)
    QML_UNCREATABLE("A page model belongs to its LibraryView")
};

struct SearchControllerForeign
{
    Q_GADGET
    QML_FOREIGN(SearchController)
    QML_NAMED_ELEMENT(SearchController)
    QML_UNCREATABLE("A search controller belongs to its LibraryView")
};
