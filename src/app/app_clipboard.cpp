#include "app_clipboard.h"

#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>

AppClipboard::AppClipboard(QObject *parent) : QObject(parent) {}

AppClipboard *AppClipboard::instance()
{
    static AppClipboard *shared = new AppClipboard(QCoreApplication::instance());
    return shared;
}

AppClipboard *AppClipboard::create(QQmlEngine *, QJSEngine *)
{
    AppClipboard *shared = instance();
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

bool AppClipboard::setText(const QString &text)
{
    Clipboard &clipboard = m_backend ? *m_backend : QtClipboard::instance();
    QString error;
    return clipboard.setText(text, &error);
}

QString AppClipboard::text()
{
    return QGuiApplication::clipboard()->text();
}
