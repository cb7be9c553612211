#include "posthog_navigator_observer.h"

#include "navigation_tracker.h"
#include "services/posthog_service.h"

PostHogNavigatorObserver::PostHogNavigatorObserver(PostHogService &service, QObject *parent)
    : QObject(parent), m_service(service)
{
}

void PostHogNavigatorObserver::observe(NavigationTracker *tracker)
{
    if (tracker)
        connect(tracker, &NavigationTracker::routePushed, this, &PostHogNavigatorObserver::push);
}

void PostHogNavigatorObserver::push(const QString &routeName)
{
    m_service.screen(routeName);
}
