#include "analytics.h"

#include "services/posthog_service.h"

#include <QJSEngine>
#include <QJSValue>

Analytics::Analytics(QObject *parent, Sink sink) : QObject(parent), m_sink(std::move(sink))
{
    if (!m_sink) {
        m_sink = [](const QString &event, const std::optional<QVariantMap> &properties) {
            PostHogService::instance().capture(event, properties);
        };
    }
}

Analytics *Analytics::instance()
{
    static Analytics *const shared = new Analytics(nullptr);
    return shared;
}

Analytics *Analytics::create(QQmlEngine *, QJSEngine *)
{
    Analytics *analytics = instance();
    QJSEngine::setObjectOwnership(analytics, QJSEngine::CppOwnership);
    return analytics;
}

void Analytics::capture(const QString &event)
{
    dispatch(event, std::nullopt);
}

void Analytics::capture(const QString &event, const QVariantMap &properties)
{
    dispatch(event, normalized(properties));
}

QVariantMap Analytics::normalized(const QVariantMap &properties)
{
    QVariantMap result;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        QVariant value = it.value();
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        const bool noValue = !value.isValid() || value.isNull()
                             || value.metaType() == QMetaType::fromType<std::nullptr_t>();
        result.insert(it.key(), noValue ? QVariant() : value);
    }
    return result;
}

void Analytics::dispatch(const QString &event, const std::optional<QVariantMap> &properties)
{
    if (!m_recording) {
        m_sink(event, properties);
        return;
    }
    QVariantMap entry{{QStringLiteral("event"), event}};
    if (properties) {
        // QML sees an invalid QVariant as undefined; the recording shows "no value" as null.
        QVariantMap shown;
        for (auto it = properties->cbegin(); it != properties->cend(); ++it)
            shown.insert(it.key(), it.value().isValid() ? it.value()
                                                        : QVariant::fromValue(nullptr));
        entry.insert(QStringLiteral("properties"), shown);
    }
    m_recorded.append(entry);
    emit recordedChanged();
}

void Analytics::startRecording()
{
    clearRecorded();
    if (m_recording)
        return;
    m_recording = true;
    emit recordingChanged();
}

void Analytics::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    emit recordingChanged();
}

void Analytics::clearRecorded()
{
    if (m_recorded.isEmpty())
        return;
    m_recorded.clear();
    emit recordedChanged();
}

QStringList Analytics::recordedNames() const
{
    QStringList names;
    for (const QVariant &entry : m_recorded)
        names.append(entry.toMap().value(QStringLiteral("event")).toString());
    return names;
}
