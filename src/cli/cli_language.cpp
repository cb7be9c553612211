#include "cli_language.h"

#include "l10n/app_localizations.h"
#include "l10n/language.h"
#include "store/locale_store.h"

#include <QLocale>

void loadAppLanguage(AppLocalizations &texts)
{
    LocaleStore store;
    store.loadNow(); // when the preference cannot be read, the system's languages decide
    const auto chosen = store.locale();
    texts.load(Language::resolve(chosen ? std::optional(chosen->name()) : std::nullopt,
                                 QLocale::system().uiLanguages()));
}
