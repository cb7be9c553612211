#pragma once

#include <QObject>
#include <QString>

class NavigationTracker;
class PostHogService;

// Turns every route that opens in the window into a screen view. It is connected to the
// navigation tracker after the tracker's own log line, so each push is logged first and
// reported second; closed routes report nothing.
class PostHogNavigatorObserver : public QObject
{
    Q_OBJECT

public:
    explicit PostHogNavigatorObserver(PostHogService &service, QObject *parent = nullptr);

    void observe(NavigationTracker *tracker);
    // A route was pushed; routeName is its name, or its generic description when it has none.
    void push(const QString &routeName);

private:
    PostHogService &m_service;
};
