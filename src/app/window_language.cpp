#include "window_language.h"

#include "l10n/app_localizations.h"
#include "l10n/language.h"
#include "store/locale_store.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QQmlEngine>

WindowLanguage::WindowLanguage(LocaleStore *store, AppLocalizations *localizations,
                               QQmlEngine *engine, SystemLanguages systemLanguages,
                               QObject *parent)
    : QObject(parent), m_store(store), m_localizations(localizations), m_engine(engine),
      m_systemLanguages(std::move(systemLanguages))
{
    if (!m_systemLanguages)
        m_systemLanguages = [] { return QLocale::system().uiLanguages(); };
    connect(store, &LocaleStore::changed, this, &WindowLanguage::apply);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    apply();
}

bool WindowLanguage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void WindowLanguage::apply()
{
    if (!m_localizations)
        return;
    const auto chosen = m_store->locale();
    const QString language = Language::resolve(
        chosen ? std::optional(chosen->name()) : std::nullopt, m_systemLanguages());
    const QString before = m_localizations->language();
    m_localizations->load(language);
    // Texts bound to qsTr() in QML follow through the engine; ours follow languageChanged.
    if (m_engine && m_localizations->language() != before)
        m_engine->retranslate();
}
