#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests that need a real network peer. It records every
// request and answers with scripted status codes: each request takes the next code of the script,
// and once the script is used up every request gets the default code. A code of 0 means "never
// answer": the connection stays open and silent, like a host that has stopped responding.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1. Returns false when no port could be opened.
    bool start();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QUrl url() const;

    void setScript(const QList<int> &statusCodes) { m_script = statusCodes; }
    void setDefaultStatus(int statusCode) { m_defaultStatus = statusCode; }
    void setResponseBody(const QByteArray &body) { m_responseBody = body; }

    // A responder answers a request itself by writing to the socket (or by never answering, or by
    // cutting the connection). It returns false to leave the request to the scripted codes.
    using Responder = std::function<bool(const Request &request, QTcpSocket *socket)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    const QList<Request> &requests() const { return m_requests; }
    qsizetype requestCount() const { return m_requests.size(); }

signals:
    void requestReceived(const LoopbackHttpServer::Request &request);

private:
    void acceptConnections();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int statusCode);

    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    QList<int> m_script;
    Responder m_responder;
    int m_defaultStatus = 200;
    QByteArray m_responseBody = QByteArrayLiteral("{\"status\":1}");
};
