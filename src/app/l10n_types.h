#pragma once

#include "l10n/app_localizations.h"
#include "store/locale_store.h"

#include <QQmlEngine>


// QML face of the text catalogue: `AppLocalizations.appTitle`, `AppLocalizations.pageInfo(…)`.
// One per engine; it starts in the system's language.
struct AppLocalizationsForeign
{
    Q_GADGET
    QML_FOREIGN(AppLocalizations)
    QML_NAMED_ELEMENT(AppLocalizations)
    QML_SINGLETON

public:
    static AppLocalizations *create(QQmlEngine *engine, QJSEngine *);
};

// QML face of the language choice, created with the window (its first use) and loaded at once
// without waiting; from then on the catalogue follows it.
struct LocaleStoreForeign
{
    Q_GADGET
    QML_FOREIGN(LocaleStore)
    QML_NAMED_ELEMENT(LocaleStore)
    QML_SINGLETON

public:
    static LocaleStore *create(QQmlEngine *engine, QJSEngine *);
};
