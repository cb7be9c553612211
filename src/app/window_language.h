#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class AppLocalizations;
class LocaleStore;
class QQmlEngine;

// Keeps the window's language in step with the locale store: the chosen locale when there is
// one, else the system's preferred languages. Applied at once when created (so the first frames
// follow the system) and again each time the store notifies.
class WindowLanguage : public QObject
{
    Q_OBJECT

public:
    using SystemLanguages = std::function<QStringList()>;

    WindowLanguage(LocaleStore *store, AppLocalizations *localizations, QQmlEngine *engine,
                   SystemLanguages systemLanguages = {}, QObject *parent = nullptr);

    void apply();

private:
    LocaleStore *m_store;
    QPointer<AppLocalizations> m_localizations;
    QPointer<QQmlEngine> m_engine;
    SystemLanguages m_systemLanguages;
};
