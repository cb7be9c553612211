#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The running build's version for a screen: empty at first, set once the platform has answered
// (on a later turn of the event loop). An answer that comes after the object is gone is dropped.
class RunningVersion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)

public:
    // The lookup; a thrown std::exception is a failed lookup and leaves the version empty.
    using Lookup = std::function<QString()>;

    explicit RunningVersion(QObject *parent = nullptr);

    QString version() const { return m_version; }

    // For tests: the lookup used by objects created from now on (empty: the build's version).
    static void setLookup(Lookup lookup);

signals:
    void versionChanged();

private:
    QString m_version;
};
