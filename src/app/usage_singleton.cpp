#include "usage_singleton.h"

#include "library_singletons.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QSet>
#include <QTimer>

namespace {
// Forgets the uses of prompts that are no longer in the library (once it is read).
void retainLibraryPrompts(PromptUsage *usage, PromptLibrary *library)
{
    if (!library->isLoaded())
        return;
    QSet<QString> ids;
    if (usage->isLoaded()) {
        // The used prompts are few: only their ids are gathered, not the whole library's.
        const QHash<QString, PromptUsage::Use> &uses = usage->uses();
        if (uses.isEmpty())
            return;
        for (const Prompt &prompt : library->prompts()) {
            if (uses.contains(prompt.id()))
                ids.insert(prompt.id());
        }
    } else {
        // The file's uses are still to come: the same test applies to them when they arrive.
        ids.reserve(library->promptCount());
        for (const Prompt &prompt : library->prompts())
            ids.insert(prompt.id());
    }
    usage->retain([&ids](const QString &id) { return ids.contains(id); });
}
} // namespace

PromptUsage *UsageSingleton::instance()
{
    static PromptUsage *usage = [] {
        auto *made = new PromptUsage(PromptUsage::defaultPath(), QDateTime::currentDateTimeUtc,
                                     QCoreApplication::instance());
        PromptLibrary *library = LibrarySingleton::instance();
        const auto retain = [made, library] { retainLibraryPrompts(made, library); };
        // A merge may remove rows in many steps: they are looked at once, after the last.
        auto *retainSoon = new QTimer(made);
        retainSoon->setSingleShot(true);
        retainSoon->setInterval(0);
        QObject::connect(retainSoon, &QTimer::timeout, made, retain);
        const auto startRetain = [retainSoon] { retainSoon->start(); };
        QObject::connect(library, &PromptLibrary::loaded, made, startRetain);
        QObject::connect(library, &PromptLibrary::promptsReset, made, startRetain);
        QObject::connect(library, &PromptLibrary::promptsRemoved, made, startRetain);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made,
                         [made] { made->flush(); });
        made->load();
        retain();
        return made;
    }();
    return usage;
}

PromptUsage *UsageSingleton::create(QQmlEngine *, QJSEngine *)
{
    PromptUsage *usage = instance();
    QQmlEngine::setObjectOwnership(usage, QQmlEngine::CppOwnership);
    return usage;
}
