#include "prompt_store_singleton.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlEngine>

PromptStore *PromptStoreSingleton::instance()
{
    static PromptStore *store = [] {
        auto *created = new PromptStore(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created,
                         &PromptStore::flushPendingSaves);
        created->init();
        return created;
    }();
    return store;
}

PromptStore *PromptStoreSingleton::create(QQmlEngine *, QJSEngine *)
{
    PromptStore *store = instance();
    // The application owns the store; engines come and go (tests make several).
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}
