#include "posthog_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include <algorithm>

namespace {

QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// An invalid QVariant is a property without a value: JSON null.
QJsonValue toJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue(QJsonValue::Null);
    return QJsonValue::fromVariant(value);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Network failures without an HTTP answer, timeouts, rate limits and server errors are worth
// another try; any other answer will not change by repeating the same request.
bool isRetryable(int statusCode)
{
    return statusCode == 0 || statusCode == 408 || statusCode == 429 || statusCode >= 500;
}

} // namespace

PostHogClient::PostHogClient(Tuning tuning, QObject *parent)
    : QObject(parent), m_tuning(tuning)
{
    m_flushTimer.setInterval(m_tuning.flushInterval);
    connect(&m_flushTimer, &QTimer::timeout, this, &PostHogClient::flush);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &PostHogClient::sendBatch);
}

PostHogClient::~PostHogClient()
{
    m_state = State::Closed;
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

std::optional<QString> PostHogClient::batchEndpoint(const QString &host, QUrl *endpoint)
{
    if (host.trimmed().isEmpty())
        return QStringLiteral("the analytics host is not set");
    QUrl url(host.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool schemeAllowed = scheme == QLatin1String("https")
                               || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
    if (!url.isValid() || url.host().isEmpty() || !schemeAllowed || url.hasQuery()
        || url.hasFragment() || !url.userInfo().isEmpty()) {
        return QStringLiteral("the analytics host is not a valid HTTPS URL: ") + host;
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/batch/"));
    if (endpoint)
        *endpoint = url;
    return std::nullopt;
}

std::optional<QString> PostHogClient::setup(const Config &config)
{
    if (m_state == State::Draining || m_state == State::Closed)
        return QStringLiteral("the client has shut down");
    QUrl endpoint;
    if (auto error = batchEndpoint(config.host, &endpoint))
        return error;
    if (config.apiKey.trimmed().isEmpty())
        return QStringLiteral("the project API key is not set");

    m_endpoint = endpoint;
    m_apiKey = config.apiKey.trimmed();
    m_state = State::Running;
    m_flushTimer.start();
    if (auto *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &PostHogClient::shutdown,
                Qt::UniqueConnection);
    }
    return std::nullopt;
}

std::optional<QString> PostHogClient::identify(const QString &distinctId,
                                               const QVariantMap &personProperties)
{
    if (m_state == State::NotSetUp)
        return QStringLiteral("the client is not set up");
    if (distinctId.isEmpty())
        return QStringLiteral("the distinct id is empty");
    m_distinctId = distinctId;
    QJsonObject set;
    for (auto it = personProperties.cbegin(); it != personProperties.cend(); ++it)
        set.insert(it.key(), toJson(it.value()));
    QJsonObject properties;
    properties.insert(QStringLiteral("$set"), set);
    return enqueue(QStringLiteral("$identify"), properties);
}

std::optional<QString> PostHogClient::capture(const QString &event,
                                              const std::optional<QVariantMap> &properties)
{
    if (event.isEmpty())
        return QStringLiteral("the event name is empty");
    QJsonObject json;
    if (properties) {
        for (auto it = properties->cbegin(); it != properties->cend(); ++it)
            json.insert(it.key(), toJson(it.value()));
        const QString screenKey = QStringLiteral("$screen_name");
        if (!m_lastScreenName.isEmpty() && !json.contains(screenKey))
            json.insert(screenKey, m_lastScreenName);
    }
    return enqueue(event, json);
}

std::optional<QString> PostHogClient::screen(const QString &name)
{
    QJsonObject properties;
    properties.insert(QStringLiteral("$screen_name"), name);
    auto error = enqueue(QStringLiteral("$screen"), properties);
    if (!error)
        m_lastScreenName = name;
    return error;
}

std::optional<QString> PostHogClient::enqueue(const QString &event, QJsonObject properties)
{
    if (m_state == State::NotSetUp)
        return QStringLiteral("the client is not set up");
    if (m_distinctId.isEmpty())
        return QStringLiteral("no user has been identified");

    properties.insert(QStringLiteral("$lib"), QLatin1String(libraryName));
    properties.insert(QStringLiteral("$lib_version"), QStringLiteral(QUIPKEEPER_VERSION));
    QJsonObject json;
    json.insert(QStringLiteral("event"), event);
    json.insert(QStringLiteral("distinct_id"), m_distinctId);
    json.insert(QStringLiteral("properties"), properties);
    json.insert(QStringLiteral("timestamp"), nowIso());
    json.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));

    // Past the bound the oldest events go: recent usage matters more than a backlog from a
    // long time offline.
    m_queue.append(json);
    while (m_queue.size() > m_tuning.maxQueueSize) {
        m_queue.removeFirst();
        ++m_dropped;
    }
    if (m_state == State::Running && m_queue.size() >= m_tuning.flushAt)
        flush();
    return std::nullopt;
}

void PostHogClient::flush()
{
    if (m_state != State::Running || m_reply || m_retryTimer.isActive())
        return;
    sendBatch();
}

void PostHogClient::sendBatch()
{
    if ((m_state != State::Running && m_state != State::Draining) || m_reply)
        return;
    if (m_inFlight.isEmpty()) {
        const qsizetype count = std::min<qsizetype>(m_queue.size(), m_tuning.maxBatchSize);
        for (qsizetype i = 0; i < count; ++i)
            m_inFlight.append(m_queue.takeFirst());
    }
    if (m_inFlight.isEmpty())
        return;

    QJsonObject body;
    body.insert(QStringLiteral("api_key"), m_apiKey);
    body.insert(QStringLiteral("batch"), m_inFlight);
    body.insert(QStringLiteral("sent_at"), nowIso());

    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QLatin1String(libraryName),
                                                  QStringLiteral(QUIPKEEPER_VERSION)));
    request.setTransferTimeout(int(m_tuning.requestTimeout.count()));
    QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
}

void PostHogClient::onReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (statusCode >= 200 && statusCode < 300)
        finishBatch(statusCode, true);
    else if (m_state == State::Running && isRetryable(statusCode))
        return scheduleRetry();
    else
        finishBatch(statusCode, false);

    if (m_state == State::Draining) {
        if (m_queue.isEmpty()) {
            if (m_drainLoop)
                m_drainLoop->quit();
        } else {
            sendBatch();
        }
    } else if (m_state == State::Running && m_queue.size() >= m_tuning.flushAt) {
        sendBatch();
    }
}

void PostHogClient::finishBatch(int statusCode, bool delivered)
{
    const int count = int(m_inFlight.size());
    m_inFlight = QJsonArray();
    m_attempt = 0;
    if (delivered) {
        emit batchDelivered(count);
    } else {
        m_dropped += count;
        emit batchDropped(count, statusCode);
    }
}

void PostHogClient::scheduleRetry()
{
    ++m_attempt;
    const int shift = std::min(m_attempt - 1, 20);
    const std::chrono::milliseconds delay =
        std::min<std::chrono::milliseconds>(m_tuning.retryCap, m_tuning.retryBase * (1LL << shift));
    m_retryTimer.start(delay);
}

void PostHogClient::shutdown()
{
    if (m_state != State::Running)
        return;
    m_state = State::Draining;
    m_flushTimer.stop();
    m_retryTimer.stop();
    sendBatch();
    if (m_reply) {
        QEventLoop loop;
        m_drainLoop = &loop;
        QTimer::singleShot(m_tuning.shutdownWait, &loop, &QEventLoop::quit);
        loop.exec();
        m_drainLoop = nullptr;
    }
    // Whatever is still on its way is given up; events handed over from now on stay queued and
    // are never sent, as the process is ending.
    m_state = State::Closed;
    if (m_reply)
        m_reply->abort();
}
