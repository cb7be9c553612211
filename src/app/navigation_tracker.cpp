#include "navigation_tracker.h"

#include "services/logging_service.h"

#include <QQmlEngine>

NavigationTracker::NavigationTracker(QObject *parent) : QObject(parent) {}

NavigationTracker *NavigationTracker::instance()
{
    static NavigationTracker *const shared = new NavigationTracker(nullptr);
    return shared;
}

NavigationTracker *NavigationTracker::create(QQmlEngine *, QJSEngine *)
{
    NavigationTracker *tracker = instance();
    // The engine must not delete the process-wide instance when it goes.
    QJSEngine::setObjectOwnership(tracker, QJSEngine::CppOwnership);
    return tracker;
}

QString NavigationTracker::routeName(const QString &name, RouteKind kind)
{
    if (!name.isEmpty())
        return name;
    switch (kind) {
    case Dialog:
        return QStringLiteral("DialogRoute");
    case Menu:
        return QStringLiteral("PopupMenuRoute");
    case Page:
        break;
    }
    return QStringLiteral("PageRoute");
}

void NavigationTracker::pushed(const QString &name, RouteKind kind)
{
    const QString route = routeName(name, kind);
    LoggingService::instance().info(QStringLiteral("Navigated to ") + route);
    emit routePushed(route);
}

void NavigationTracker::popped(const QString &name, RouteKind kind)
{
    const QString route = routeName(name, kind);
    LoggingService::instance().info(QStringLiteral("Popped from ") + route);
    emit routePopped(route);
}
