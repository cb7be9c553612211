#pragma once

#include "platform/url_opener.h"

#include <QObject>
#include <QStringList>

// A UrlOpener for tests: answers "can open" as told and records what it was asked and what it
// opened, as URL texts. Visible to Qt Quick tests as the singleton RecordingOpener.
class RecordingUrlOpener : public QObject, public UrlOpener
{
    Q_OBJECT
    Q_PROPERTY(bool canOpenAnswer MEMBER m_canOpenAnswer NOTIFY changed)
    Q_PROPERTY(QStringList asked READ asked NOTIFY changed)
    Q_PROPERTY(QStringList opened READ opened NOTIFY changed)

public:
    using QObject::QObject;

    QFuture<bool> canOpen(const QUrl &url) override;
    bool open(const QUrl &url) override;

    QStringList asked() const { return m_asked; }
    QStringList opened() const { return m_opened; }
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    bool m_canOpenAnswer = true;
    QStringList m_asked;
    QStringList m_opened;
};
