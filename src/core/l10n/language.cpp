#include "language.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace Language {

QStringList supported()
{
    return {english, chinese};
}

QString canonicalLanguageCode(const QString &code)
{
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToCode(language);
}

QString canonicalCountryCode(const QString &code)
{
    // QLocale knows only current country codes; these are the withdrawn ones still found in
    // old locale names, with their replacements.
    static const QHash<QString, QString> withdrawn = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    const QString replacement = withdrawn.value(code);
    if (!replacement.isEmpty())
        return replacement;
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    if (territory == QLocale::AnyTerritory)
        return code;
    return QLocale::territoryToCode(territory);
}

QString languageOf(const QString &localeName)
{
    const qsizetype end = localeName.indexOf(QRegularExpression(QStringLiteral("[_-]")));
    return canonicalLanguageCode(end < 0 ? localeName : localeName.left(end));
}

bool isSupported(const QString &localeName)
{
    return supported().contains(languageOf(localeName));
}

QString resolve(const std::optional<QString> &chosenLocale, const QStringList &uiLanguages)
{
    const QStringList candidates = chosenLocale ? QStringList{*chosenLocale} : uiLanguages;
    for (const QString &candidate : candidates) {
        if (isSupported(candidate))
            return languageOf(candidate);
    }
    return supported().first();
}

Lookup lookupAppLocalizations(const QString &localeName)
{
    if (isSupported(localeName))
        return {languageOf(localeName), {}};
    return {{},
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                           "Please report this problem to the Quipkeeper developers.")
                .arg(localeName)};
}

} // namespace Language
