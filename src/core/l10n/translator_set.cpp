#include "translator_set.h"

#include "services/console.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

TranslatorSet::~TranslatorSet()
{
    removeAll();
}

void TranslatorSet::use(const QString &language)
{
    removeAll();
    const QLocale locale(language);
    auto install = [this](std::unique_ptr<QTranslator> translator) {
        if (QCoreApplication::installTranslator(translator.get()))
            m_installed.push_back(std::move(translator));
    };

    // Qt's catalogues for Chinese are named after the country ("qtbase_zh_CN.qm"); loading by
    // locale finds them from the bare language.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &name : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, name, QStringLiteral("_"), qtFolder))
            install(std::move(translator));
        else
            printConsoleLine(QStringLiteral("Qt's %1 translations for \"%2\" not found in %3")
                                 .arg(name, language, qtFolder));
    }

    if (language != QStringLiteral("en")) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral(":/i18n/quipkeeper_%1.qm").arg(language)))
            install(std::move(translator));
        else
            printConsoleLine(QStringLiteral("The %1 text catalogue is missing").arg(language));
    }
}

void TranslatorSet::removeAll()
{
    for (const auto &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
    m_installed.clear();
}
