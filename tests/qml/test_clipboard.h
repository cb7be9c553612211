#pragma once

#include "app_clipboard.h"
#include "failing_clipboard.h"

#include <QObject>

// For the screens' failure paths: `TestClipboard.refusing = true` makes every clipboard write
// of the app fail until it is set back to false.
class TestClipboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool refusing READ refusing WRITE setRefusing NOTIFY refusingChanged)

public:
    using QObject::QObject;

    bool refusing() const { return m_refusing; }
    void setRefusing(bool refusing)
    {
        if (m_refusing == refusing)
            return;
        m_refusing = refusing;
        AppClipboard::instance()->setBackend(refusing ? &m_refusingClipboard : nullptr);
        emit refusingChanged();
    }

signals:
    void refusingChanged();

private:
    bool m_refusing = false;
    FailingClipboard m_refusingClipboard;
};
