#pragma once

#include "services/update_dialogs.h"
#include "services/update_service.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;



// The update service's face in the window, `Updates` in QML. The window's root starts the
// service and hands over its place; the settings page's update entry hands over its own place
// and checks at once; the upgrade dialog's "Upgrade" starts the download. The service's dialogs
// are asked for through the signals below and shown by the window's DialogHost: a place counts
// as in the window while its item is alive and has a window.
class UpdateBridge : public QObject, public UpdateDialogs
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Updates)
    QML_SINGLETON
    // True while at least one download shows its progress dialog.
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY downloadingChanged)

public:
    // The parent has no default on purpose (see NavigationTracker): QML must call create().
    UpdateBridge(QObject *parent, UpdateService *service);
    ~UpdateBridge() override;

    static UpdateBridge *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The service that QML reaches; UpdateService::instance() unless a test chose another one
    // before the first use from QML.
    static void useService(UpdateService *service);
    UpdateService *service() const { return m_service.data(); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void dispose();
    Q_INVOKABLE void handOver(QQuickItem *place);
    // A manual check: no guard lines; a newer version opens the dialog from the place held.
    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void upgradeNow();

    bool isDownloading() const { return !m_progress.isEmpty(); }

    bool isInWindow(const QObject *place) const override;
    void showUpgrade(QObject *place, const QString &version) override;
    int showProgress(QObject *place) override;
    void closeProgress(int token) override;
    void showFailure(QObject *place, Failure failure) override;

signals:
    void upgradeRequested(const QString &version);
    void downloadingChanged();
    // badStatus: the server answered with a status other than 200; else another error.
    void failureShown(bool badStatus);

private:
    QPointer<UpdateService> m_service;
    QSet<int> m_progress;
    int m_lastToken = 0;
};
