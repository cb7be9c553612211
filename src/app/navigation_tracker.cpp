#include "navigation_tracker.h"

#include "services/logging_service.h"

NavigationTracker::NavigationTracker(QObject *parent) : QObject(parent) {}

QString NavigationTracker::routeName(const QString &name, const QString &kind)
{
    if (!name.isEmpty())
        return name;
    return kind.isEmpty() ? QStringLiteral("route") : kind;
}

void NavigationTracker::pushed(const QString &name, const QString &kind)
{
    const QString route = routeName(name, kind);
    LoggingService::instance().info(QStringLiteral("Navigated to ") + route);
    emit routePushed(route);
}

void NavigationTracker::popped(const QString &name, const QString &kind)
{
    const QString route = routeName(name, kind);
    LoggingService::instance().info(QStringLiteral("Popped from ") + route);
    emit routePopped(route);
}
