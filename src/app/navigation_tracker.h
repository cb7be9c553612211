#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Every route of the window (the home page, each dialog, each pop-up menu) reports here when it
// opens and when it closes. The tracker writes the navigation log lines.
class NavigationTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit NavigationTracker(QObject *parent = nullptr);

    // name: the route's name, or empty for an unnamed route; kind: "dialog", "menu", ...
    Q_INVOKABLE void pushed(const QString &name, const QString &kind = QString());
    Q_INVOKABLE void popped(const QString &name, const QString &kind = QString());

    static QString routeName(const QString &name, const QString &kind);

signals:
    void routePushed(const QString &routeName);
    void routePopped(const QString &routeName);
};
