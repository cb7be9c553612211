#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which of the window's languages a locale gets. Only the language code of a locale counts:
// country, script and variant are ignored, so every Chinese locale gets the one Chinese
// catalogue. Locale names may use "_" or "-" as separator ("zh_TW", "zh-Hant-TW").
namespace Language {

inline const QString english = QStringLiteral("en");
inline const QString chinese = QStringLiteral("zh");

// The supported languages in order of preference; the first one is the fallback.
QStringList supported();

// The language code with deprecated codes replaced as QLocale does ("iw" -> "he",
// "in" -> "id"); a code QLocale does not know is returned unchanged.
QString canonicalLanguageCode(const QString &code);

// The country code with deprecated ISO 3166 codes replaced ("BU" -> "MM").
QString canonicalCountryCode(const QString &code);

// The canonical language code of a locale name.
QString languageOf(const QString &localeName);

// True exactly when the locale's canonical language is English or Chinese.
bool isSupported(const QString &localeName);

// The language of the window: the chosen locale alone when there is one, otherwise the
// system's preferred languages in order; the first supported language wins, else English.
QString resolve(const std::optional<QString> &chosenLocale, const QStringList &uiLanguages);

// The catalogue for a locale: the language code "en" or "zh", or the error text for any other.
struct Lookup
{
    QString language;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
Lookup lookupAppLocalizations(const QString &localeName);

} // namespace Language
