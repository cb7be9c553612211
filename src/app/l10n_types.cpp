#include "l10n_types.h"

#include "l10n/language.h"
#include "window_language.h"

#include <QLocale>
#include <QQmlEngine>

AppLocalizations *AppLocalizationsForeign::create(QQmlEngine *, QJSEngine *)
{
    auto *localizations = new AppLocalizations;
    localizations->load(Language::resolve(std::nullopt, QLocale::system().uiLanguages()));
    return localizations;
}

LocaleStore *LocaleStoreForeign::create(QQmlEngine *engine, QJSEngine *)
{
    auto *store = new LocaleStore;
    const int catalogueType = qmlTypeId("Quipkeeper", 1, 0, "AppLocalizations");
    auto *localizations = engine->singletonInstance<AppLocalizations *>(catalogueType);
    new WindowLanguage(store, localizations, engine, {}, store);
    store->load();
    return store;
}
