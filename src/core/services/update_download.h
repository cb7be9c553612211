#pragma once

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of the installer, streamed into a file as it arrives. Only status 200 counts; the body
// of any other status is not read and no file is written. The file is written through QSaveFile
// into a folder only this user may enter, so the final name only ever holds a complete file.
// Redirects are followed (never from https to http) up to a limit; a transfer that receives no
// data for the transfer time-out is aborted.
class UpdateDownload : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString folder; // the private download folder, made (0700) when the body starts
        int maxRedirects = 5;
        std::chrono::milliseconds transferTimeout{60000};
    };

    struct Result
    {
        enum class Kind { Completed, BadStatus, Failed };
        Kind kind = Kind::Failed;
        int statusCode = 0;
        QString path;      // Completed: the written file
        qint64 size = 0;   // Completed: its length in bytes
        QString error;     // Failed: what went wrong
        bool timedOut = false;
    };

    using Finished = std::function<void(const Result &)>;

    UpdateDownload(QNetworkAccessManager *network, QUrl url, Options options,
                   QObject *parent = nullptr);
    ~UpdateDownload() override;

    // Starts the request; finished is called once, later, on this thread.
    void start(Finished finished);

    // The folder made private for this user: created with mode 0700, or an existing one that is
    // a real folder owned by this user and then set to 0700. False (with a reason) otherwise.
    static bool preparePrivateFolder(const QString &folder, QString *error);
    // The last segment of the address's path; empty when it has none usable as a file name.
    static QString fileNameOf(const QUrl &url);

private:
    void onReadyRead();
    void onFinished();
    bool acceptStatus();
    bool openTarget();
    bool writeAvailable();
    void fail(const QString &error, bool timedOut = false);
    void finish(Result result);

    QNetworkAccessManager *m_network;
    QUrl m_url;
    Options m_options;
    Finished m_finished;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
    bool m_statusChecked = false;
    bool m_done = false;
};
