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
// follow the system), again each time the store notifies, and when the system's locale changes.
class WindowLanguage : public QObject
{
    Q_OBJECT

public:
    using SystemLanguages = std::function<QStringList()>;

    WindowLanguage(LocaleStore *store, AppLocalizations *localizations, QQmlEngine *engine,
                   SystemLanguages systemLanguages = {}, QObject *parent = nullptr);

    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LocaleStore *m_store;
    QPointer<AppLocalizations> m_localizations;
    QPointer<QQmlEngine> m_engine;
    SystemLanguages m_systemLanguages;
};
