#pragma once

#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

// The translators installed in the application for one language: the Chinese catalogue of the
// application (compiled into the resources) and Qt's own translations of its standard controls
// (qtbase, qtdeclarative) from Qt's translations folder. English needs no catalogue of ours.
class TranslatorSet
{
public:
    TranslatorSet() = default;
    ~TranslatorSet();
    TranslatorSet(const TranslatorSet &) = delete;
    TranslatorSet &operator=(const TranslatorSet &) = delete;

    // Replaces the installed translators by those of the language ("en" or "zh").
    void use(const QString &language);

private:
    void removeAll();

    std::vector<std::unique_ptr<QTranslator>> m_installed;
};
