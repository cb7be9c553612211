#include "loopback_http_server.h"
#include "services/posthog_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace std::chrono_literals;

namespace {

PostHogClient::Tuning fastTuning()
{
    PostHogClient::Tuning tuning;
    tuning.flushInterval = 50ms;
    tuning.retryBase = 20ms;
    tuning.retryCap = 80ms;
    tuning.requestTimeout = 300ms;
    tuning.shutdownWait = 1000ms;
    return tuning;
}

QJsonObject bodyOf(const LoopbackHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QStringList eventNames(const LoopbackHttpServer::Request &request)
{
    QStringList names;
    for (const QJsonValue &event : bodyOf(request).value(QStringLiteral("batch")).toArray())
        names.append(event[QStringLiteral("event")].toString());
    return names;
}

} // namespace

class TestPostHogClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void setupChecksHostAndKey_data();
    void setupChecksHostAndKey();
    void nothingIsAcceptedBeforeSetup();
    void batchPayloadHasTheCaptureApiShape();
    void retryableFailuresAreRetriedUntilDelivered_data();
    void retryableFailuresAreRetriedUntilDelivered();
    void otherClientErrorsDropTheBatch_data();
    void otherClientErrorsDropTheBatch();
    void silentHostKeepsTheQueueBoundedAndTheThreadFree();
    void flushesEveryNEvents();
    void quitDeliversWhatIsQueued();
    void shutdownWaitIsBounded();

private:
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<PostHogClient> makeClient(PostHogClient::Tuning tuning = fastTuning());
};

void TestPostHogClient::init()
{
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
}

std::unique_ptr<PostHogClient> TestPostHogClient::makeClient(PostHogClient::Tuning tuning)
{
    auto client = std::make_unique<PostHogClient>(tuning);
    const auto error = client->setup({m_server->url().toString(), QStringLiteral("phc_key")});
    if (error)
        qWarning() << "setup failed:" << *error;
    return client;
}

void TestPostHogClient::setupChecksHostAndKey_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("endpoint");

    const QString invalid = QStringLiteral("the analytics host is not a valid HTTPS URL: ");
    QTest::newRow("https") << "https://eu.i.posthog.com" << "phc_k" << ""
                           << "https://eu.i.posthog.com/batch/";
    QTest::newRow("https with path") << "https://example.org/ingest/" << "phc_k" << ""
                                     << "https://example.org/ingest/batch/";
    QTest::newRow("http loopback v4") << "http://127.0.0.1:8000" << "phc_k" << ""
                                      << "http://127.0.0.1:8000/batch/";
    QTest::newRow("http localhost") << "http://localhost:9" << "phc_k" << ""
                                    << "http://localhost:9/batch/";
    QTest::newRow("http loopback v6") << "http://[::1]:9" << "phc_k" << ""
                                      << "http://[::1]:9/batch/";
    QTest::newRow("no host") << "" << "phc_k" << "the analytics host is not set" << "";
    QTest::newRow("no key") << "https://eu.i.posthog.com" << " " << "the project API key is not set"
                            << "";
    QTest::newRow("plain http") << "http://eu.i.posthog.com" << "phc_k"
                                << invalid + "http://eu.i.posthog.com" << "";
    QTest::newRow("other scheme") << "ftp://eu.i.posthog.com" << "phc_k"
                                  << invalid + "ftp://eu.i.posthog.com" << "";
    QTest::newRow("no scheme") << "eu.i.posthog.com" << "phc_k" << invalid + "eu.i.posthog.com"
                               << "";
    QTest::newRow("scheme only") << "https://" << "phc_k" << invalid + "https://" << "";
    QTest::newRow("query") << "https://h.example/?x=1" << "phc_k" << invalid + "https://h.example/?x=1"
                           << "";
}

void TestPostHogClient::setupChecksHostAndKey()
{
    QFETCH(QString, host);
    QFETCH(QString, key);
    QFETCH(QString, error);
    QFETCH(QString, endpoint);

    PostHogClient client(fastTuning());
    const auto result = client.setup({host, key});
    QCOMPARE(result.value_or(QString()), error);
    QCOMPARE(client.isSetUp(), error.isEmpty());
    QUrl url;
    if (error.isEmpty()) {
        QVERIFY(!PostHogClient::batchEndpoint(host, &url));
        QCOMPARE(url.toString(), endpoint);
    }
}

void TestPostHogClient::nothingIsAcceptedBeforeSetup()
{
    PostHogClient client(fastTuning());
    QVERIFY(client.setup({QString(), QStringLiteral("phc_key")}));
    QVERIFY(client.identify(QStringLiteral("anonymous_1"), {}));
    QVERIFY(client.capture(QStringLiteral("app_started")));
    QVERIFY(client.screen(QStringLiteral("/")));
    QCOMPARE(client.queuedCount(), 0);
    client.flush();
    QTest::qWait(150);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestPostHogClient::batchPayloadHasTheCaptureApiShape()
{
    auto client = makeClient();
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QVERIFY(!client->identify(QStringLiteral("anonymous_42"),
                              {{QStringLiteral("version"), QStringLiteral("1.0.0")}}));
    QVERIFY(!client->capture(QStringLiteral("app_started")));
    QVERIFY(!client->screen(QStringLiteral("/")));
    QVERIFY(!client->capture(QStringLiteral("export_json_completed"),
                             QVariantMap{{QStringLiteral("file_path"), QVariant()},
                                         {QStringLiteral("content_length"), 12},
                                         {QStringLiteral("favorited"), true},
                                         {QStringLiteral("tag"), QStringLiteral("写作")}}));
    QVERIFY(!client->capture(QStringLiteral("search_cleared")));

    QTRY_COMPARE(m_server->requestCount(), 1);
    const LoopbackHttpServer::Request request = m_server->requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/batch/");
    QVERIFY(request.headers.value("content-type").startsWith("application/json"));

    const QJsonObject body = bodyOf(request);
    QCOMPARE(body.value(QStringLiteral("api_key")).toString(), QStringLiteral("phc_key"));
    const QJsonArray batch = body.value(QStringLiteral("batch")).toArray();
    QCOMPARE(eventNames(request), (QStringList{"$identify", "app_started", "$screen",
                                               "export_json_completed", "search_cleared"}));

    QSet<QString> uuids;
    for (const QJsonValue &value : batch) {
        const QJsonObject event = value.toObject();
        QCOMPARE(event.value(QStringLiteral("distinct_id")).toString(), QStringLiteral("anonymous_42"));
        const QJsonObject properties = event.value(QStringLiteral("properties")).toObject();
        QCOMPARE(properties.value(QStringLiteral("$lib")).toString(), QStringLiteral("quipkeeper-qt"));
        QVERIFY(!properties.value(QStringLiteral("$lib_version")).toString().isEmpty());
        const QDateTime timestamp = QDateTime::fromString(
            event.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs);
        QVERIFY(timestamp.isValid());
        QCOMPARE(timestamp.timeSpec(), Qt::UTC);
        QVERIFY(timestamp >= before && timestamp <= QDateTime::currentDateTimeUtc());
        const QUuid uuid(event.value(QStringLiteral("uuid")).toString());
        QVERIFY(!uuid.isNull());
        uuids.insert(uuid.toString());
    }
    QCOMPARE(uuids.size(), batch.size());

    const auto propertiesAt = [&batch](int i) {
        return batch.at(i)[QStringLiteral("properties")].toObject();
    };
    QCOMPARE(propertiesAt(0).value(QStringLiteral("$set")).toObject(),
             (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.0")}}));
    // Events without properties carry only the library's own keys.
    QCOMPARE(propertiesAt(1).keys(), (QStringList{"$lib", "$lib_version"}));
    QCOMPARE(propertiesAt(2).value(QStringLiteral("$screen_name")).toString(), QStringLiteral("/"));
    const QJsonObject exported = propertiesAt(3);
    QVERIFY(exported.contains(QStringLiteral("file_path")));
    QVERIFY(exported.value(QStringLiteral("file_path")).isNull());
    QCOMPARE(exported.value(QStringLiteral("content_length")).toInt(), 12);
    QCOMPARE(exported.value(QStringLiteral("favorited")).toBool(), true);
    QCOMPARE(exported.value(QStringLiteral("tag")).toString(), QStringLiteral("写作"));
    QCOMPARE(exported.value(QStringLiteral("$screen_name")).toString(), QStringLiteral("/"));
    QVERIFY(!propertiesAt(4).contains(QStringLiteral("$screen_name")));
}

void TestPostHogClient::retryableFailuresAreRetriedUntilDelivered_data()
{
    QTest::addColumn<QList<int>>("script");
    QTest::newRow("500 then 200") << QList<int>{500, 200};
    QTest::newRow("503, 502 then 200") << QList<int>{503, 502, 200};
    QTest::newRow("408 then 200") << QList<int>{408, 200};
    QTest::newRow("429 then 200") << QList<int>{429, 200};
    QTest::newRow("no answer then 200") << QList<int>{0, 200};
}

void TestPostHogClient::retryableFailuresAreRetriedUntilDelivered()
{
    QFETCH(QList<int>, script);
    m_server->setScript(script);
    auto client = makeClient();
    QSignalSpy delivered(client.get(), &PostHogClient::batchDelivered);
    QVERIFY(!client->identify(QStringLiteral("anonymous_1"), {}));
    QVERIFY(!client->capture(QStringLiteral("app_started")));

    QTRY_COMPARE(delivered.count(), 1);
    QCOMPARE(delivered.first().first().toInt(), 2);
    QCOMPARE(m_server->requestCount(), script.size());
    // Every attempt carries the same events, so the service can tell repeats apart by uuid.
    for (const LoopbackHttpServer::Request &request : m_server->requests())
        QCOMPARE(bodyOf(request).value(QStringLiteral("batch")),
                 bodyOf(m_server->requests().first()).value(QStringLiteral("batch")));
    QTest::qWait(200);
    QCOMPARE(m_server->requestCount(), script.size());
    QCOMPARE(client->droppedCount(), 0);
}

void TestPostHogClient::otherClientErrorsDropTheBatch_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("400") << 400;
    QTest::newRow("401") << 401;
    QTest::newRow("404") << 404;
}

void TestPostHogClient::otherClientErrorsDropTheBatch()
{
    QFETCH(int, status);
    m_server->setScript({status});
    auto client = makeClient();
    QSignalSpy dropped(client.get(), &PostHogClient::batchDropped);
    QVERIFY(!client->identify(QStringLiteral("anonymous_1"), {}));
    QVERIFY(!client->capture(QStringLiteral("app_started")));

    QTRY_COMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().at(0).toInt(), 2);
    QCOMPARE(dropped.first().at(1).toInt(), status);
    QTest::qWait(200);
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(client->droppedCount(), 2);

    // The next events go out normally.
    QVERIFY(!client->capture(QStringLiteral("search_cleared")));
    QTRY_COMPARE(m_server->requestCount(), 2);
    QCOMPARE(eventNames(m_server->requests().last()), QStringList{"search_cleared"});
}

void TestPostHogClient::silentHostKeepsTheQueueBoundedAndTheThreadFree()
{
    // The host takes the first request and never answers it; later attempts succeed.
    m_server->setScript({0});
    PostHogClient::Tuning tuning = fastTuning();
    tuning.maxQueueSize = 10;
    tuning.maxBatchSize = 5;
    tuning.flushAt = 1000;
    // Long enough that the hanging request is still in flight while the checks below run on a
    // busy machine.
    tuning.requestTimeout = 2000ms;
    auto client = makeClient(tuning);
    QVERIFY(!client->identify(QStringLiteral("anonymous_1"), {}));
    for (int i = 0; i < 30; ++i)
        QVERIFY(!client->capture(QStringLiteral("event_%1").arg(i)));
    // The oldest were dropped: 31 handed over, 10 kept.
    QCOMPARE(client->queuedCount(), 10);
    QCOMPARE(client->droppedCount(), 21);

    QTRY_COMPARE(m_server->requestCount(), 1);
    // While the request hangs, the thread keeps serving its event loop and the queue stays bounded.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10ms);
    for (int i = 30; i < 60; ++i)
        QVERIFY(!client->capture(QStringLiteral("event_%1").arg(i)));
    QTRY_VERIFY(ticks >= 5);
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(client->queuedCount(), 10);
    QCOMPARE(client->inFlightCount(), 5);

    // After the timeout the same batch goes again, then the rest: the newest 10 of the queue.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(), 4, 10000);
    QCOMPARE(eventNames(m_server->requests().at(1)), eventNames(m_server->requests().at(0)));
    QStringList rest = eventNames(m_server->requests().at(2)) + eventNames(m_server->requests().at(3));
    QStringList newest;
    for (int i = 50; i < 60; ++i)
        newest.append(QStringLiteral("event_%1").arg(i));
    QCOMPARE(rest, newest);
}

void TestPostHogClient::flushesEveryNEvents()
{
    PostHogClient::Tuning tuning = fastTuning();
    tuning.flushAt = 3;
    tuning.flushInterval = 60000ms;
    auto client = makeClient(tuning);
    QVERIFY(!client->identify(QStringLiteral("anonymous_1"), {}));
    QVERIFY(!client->capture(QStringLiteral("a")));
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(), 0);
    QVERIFY(!client->capture(QStringLiteral("b")));
    QTRY_COMPARE(m_server->requestCount(), 1);
    QCOMPARE(eventNames(m_server->requests().first()), (QStringList{"$identify", "a", "b"}));
}

void TestPostHogClient::quitDeliversWhatIsQueued()
{
    PostHogClient::Tuning tuning = fastTuning();
    tuning.flushInterval = 60000ms;
    auto client = makeClient(tuning);
    QVERIFY(!client->identify(QStringLiteral("anonymous_1"), {}));
    QVERIFY(!client->capture(QStringLiteral("app_started")));
    QCOMPARE(m_server->requestCount(), 0);

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(eventNames(m_server->requests().first()), (QStringList{"$identify", "app_started"}));

    // After the quit nothing more is sent.
    QVERIFY(!client->capture(QStringLiteral("update_service_stopped")));
    client->flush();
    QTest::qWait(150);
    QCOMPARE(m_server->requestCount(), 1);
}

void TestPostHogClient::shutdownWaitIsBounded()
{
    m_server->setDefaultStatus(0);
    PostHogClient::Tuning tuning = fastTuning();
    tuning.requestTimeout = 60000ms;
    tuning.shutdownWait = 200ms;
    auto client = makeClient(tuning);
    QVERIFY(!client->identify(QStringLiteral("anonymous_1"), {}));
    QSignalSpy dropped(client.get(), &PostHogClient::batchDropped);
    client->shutdown(); // returns after the bounded wait although the host never answers
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(dropped.count(), 1);
}

QTEST_GUILESS_MAIN(TestPostHogClient)
#include "tst_posthog_client.moc"
