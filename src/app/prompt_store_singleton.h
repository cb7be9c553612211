#pragma once

#include "store/prompt_page_model.h"
#include "store/prompt_store.h"
#include "store/search_controller.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// Makes the one PromptStore of the application reachable from QML as the singleton
// `PromptStore`. It is created on first use (the home page), starts loading its library
// without waiting, and writes its pending saves when the application quits.
struct PromptStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(PromptStore)
    QML_NAMED_ELEMENT(PromptStore)
    QML_SINGLETON

public:
    static PromptStore *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The shared store, created (and its loading started) on the first call.
    static PromptStore *instance();
};

struct PromptPageModelForeign
{
    Q_GADGET
    QML_FOREIGN(PromptPageModel)
    QML_NAMED_ELEMENT(PromptPageModel)
    QML_UNCREATABLE("The current page belongs to PromptStore")
};

struct SearchControllerForeign
{
    Q_GADGET
    QML_FOREIGN(SearchController)
    QML_NAMED_ELEMENT(SearchController)
    QML_UNCREATABLE("The search controller belongs to PromptStore")
};
