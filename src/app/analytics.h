#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The one way screens report usage events: `Analytics.capture("prompt_copied", {prompt_id: id,
// content_length: n})` from QML, Analytics::instance()->capture(…) from C++ controllers. It
// forwards to the shared PostHogService. A property whose value is null or undefined is passed
// on as JSON null (the event is still sent); an event without properties is sent without any.
//
// Recording mode, for tests: between startRecording() and stopRecording() events are kept in
// `recorded` instead of being forwarded, so a test compares whole sequences:
//   compare(Analytics.recorded, [{event: "export_json_clicked"},
//                                {event: "export_json_completed", properties: {file_path: null}}])
// An entry has the key "properties" only when the event carried properties.
class Analytics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QVariantList recorded READ recorded NOTIFY recordedChanged)

public:
    // Where events go when not recording; the default is PostHogService::instance().
    using Sink = std::function<void(const QString &event, const std::optional<QVariantMap> &)>;

    // The parent has no default on purpose (see NavigationTracker): QML must call create().
    explicit Analytics(QObject *parent, Sink sink = {});

    static Analytics *instance();
    static Analytics *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Sends an event without properties.
    Q_INVOKABLE void capture(const QString &event);
    // Sends an event with its properties (a JS object from QML).
    Q_INVOKABLE void capture(const QString &event, const QVariantMap &properties);

    bool isRecording() const { return m_recording; }
    QVariantList recorded() const { return m_recorded; }
    // Starts recording with an empty list.
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void clearRecorded();
    // The names of the recorded events, in order.
    Q_INVOKABLE QStringList recordedNames() const;

    // Null and undefined values become an invalid QVariant, which the client sends as JSON null.
    static QVariantMap normalized(const QVariantMap &properties);

signals:
    void recordingChanged();
    void recordedChanged();

private:
    void dispatch(const QString &event, const std::optional<QVariantMap> &properties);

    Sink m_sink;
    bool m_recording = false;
    QVariantList m_recorded;
};
