#pragma once

#include <QObject>
#include <QString>

class QQuickWindow;

// Finds an object of a window by objectName, popups and delegates included, for scripts run in
// the window's QML context: `Items.find("drawer")`.
class ItemFinder : public QObject
{
    Q_OBJECT

public:
    explicit ItemFinder(QQuickWindow *window, QObject *parent = nullptr);

    Q_INVOKABLE QObject *find(const QString &name) const;

    // The same search below any object.
    static QObject *findIn(QObject *root, const QString &name);

private:
    QQuickWindow *m_window;
};
