#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Every route of the window (the home page, each dialog, each pop-up menu) reports here when it
// opens and when it closes. The tracker writes the navigation log lines and tells the other
// observers through its signals. One instance serves the whole process, C++ and QML alike.
class NavigationTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum RouteKind { Page, Dialog, Menu };
    Q_ENUM(RouteKind)

    // Tests may make their own; the window uses the process-wide instance(). The parent has no
    // default on purpose: a default constructor would make QML create a second instance
    // instead of calling create().
    explicit NavigationTracker(QObject *parent);

    static NavigationTracker *instance();
    // The QML engine's accessor for the singleton: the process-wide instance.
    static NavigationTracker *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // name: the route's name, or empty for an unnamed route.
    Q_INVOKABLE void pushed(const QString &name, NavigationTracker::RouteKind kind = Page);
    Q_INVOKABLE void popped(const QString &name, NavigationTracker::RouteKind kind = Page);

    // The name that observers see: the route's own name, or for an unnamed route the generic
    // text of its kind ("PageRoute", "DialogRoute", "PopupMenuRoute").
    static QString routeName(const QString &name, RouteKind kind);

signals:
    void routePushed(const QString &routeName);
    void routePopped(const QString &routeName);
};
