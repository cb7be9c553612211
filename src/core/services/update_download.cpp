#include "update_download.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

UpdateDownload::UpdateDownload(QNetworkAccessManager *network, QUrl url, Options options,
                               QObject *parent)
    : QObject(parent), m_network(network), m_url(std::move(url)), m_options(std::move(options))
{
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString UpdateDownload::fileNameOf(const QUrl &url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return name;
}

bool UpdateDownload::preparePrivateFolder(const QString &folder, QString *error)
{
    const QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser;
    const QFileInfo parent(QFileInfo(folder).absolutePath());
    if (!QDir().mkpath(parent.absoluteFilePath())) {
        *error = QStringLiteral("cannot create the folder %1").arg(parent.absoluteFilePath());
        return false;
    }
    QFileInfo info(folder);
    if (!info.exists() && !QDir().mkdir(folder, ownerOnly)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    info.refresh();
    if (info.isSymLink() || !info.isDir()) {
        *error = QStringLiteral("%1 is not a folder of its own").arg(folder);
        return false;
    }
#if defined(Q_OS_UNIX)
    if (info.ownerId() != ::getuid()) {
        *error = QStringLiteral("%1 belongs to another user").arg(folder);
        return false;
    }
#endif
    if (!QFile::setPermissions(folder, ownerOnly)) {
        *error = QStringLiteral("cannot make the folder %1 private").arg(folder);
        return false;
    }
    return true;
}

void UpdateDownload::start(Finished finished)
{
    m_finished = std::move(finished);
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_options.maxRedirects);
    request.setTransferTimeout(static_cast<int>(m_options.transferTimeout.count()));
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::onFinished);
}

// The status of the final response (after redirects), checked once: at the first bytes of a 200
// body, or when the reply has finished.
bool UpdateDownload::acceptStatus()
{
    if (m_statusChecked)
        return true;
    m_statusChecked = true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        fail(m_reply->errorString());
        return false;
    }
    if (status.toInt() != 200) {
        Result result;
        result.kind = Result::Kind::BadStatus;
        result.statusCode = status.toInt();
        finish(result);
        return false;
    }
    return openTarget();
}

bool UpdateDownload::openTarget()
{
    const QString name = fileNameOf(m_url);
    if (name.isEmpty()) {
        fail(QStringLiteral("the download address %1 names no file").arg(m_url.toString()));
        return false;
    }
    QString error;
    if (!preparePrivateFolder(m_options.folder, &error)) {
        fail(error);
        return false;
    }
    m_file = std::make_unique<QSaveFile>(QDir(m_options.folder).filePath(name));
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return false;
    }
    return true;
}

bool UpdateDownload::writeAvailable()
{
    const QByteArray piece = m_reply->readAll();
    if (piece.isEmpty())
        return true;
    if (m_file->write(piece) != piece.size()) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return false;
    }
    m_written += piece.size();
    return true;
}

void UpdateDownload::onReadyRead()
{
    if (m_done)
        return;
    // Any other status is decided when the reply has finished: ending a reply that Qt has
    // already marked as failed from inside its own signals makes Qt report the error twice.
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!m_statusChecked && status.toInt() != 200)
        return;
    if (!acceptStatus())
        return;
    writeAvailable();
}

void UpdateDownload::onFinished()
{
    if (m_done)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    // Qt 6.4 reports an expired transfer time-out as a cancelled operation; this class never
    // cancels a reply that it still listens to.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        fail(QStringLiteral("no data received for %1 seconds")
                 .arg(m_options.transferTimeout.count() / 1000.0),
             true);
        return;
    }
    if (error == QNetworkReply::TooManyRedirectsError
        || error == QNetworkReply::InsecureRedirectError) {
        fail(m_reply->errorString());
        return;
    }
    if (!acceptStatus())
        return;
    if (error != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    if (!writeAvailable())
        return;
    const QVariant expected = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool plainBody = encoding.isEmpty() || encoding == "identity";
    if (plainBody && expected.isValid() && expected.toLongLong() != m_written) {
        fail(QStringLiteral("the transfer ended after %1 of %2 bytes")
                 .arg(m_written)
                 .arg(expected.toLongLong()));
        return;
    }
    const QString path = m_file->fileName();
    if (!m_file->commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, m_file->errorString()));
        return;
    }
    Result result;
    result.kind = Result::Kind::Completed;
    result.statusCode = 200;
    result.path = path;
    result.size = QFileInfo(path).size();
    finish(result);
}

void UpdateDownload::fail(const QString &error, bool timedOut)
{
    Result result;
    result.kind = Result::Kind::Failed;
    result.error = error;
    result.timedOut = timedOut;
    finish(result);
}

void UpdateDownload::finish(Result result)
{
    if (m_done)
        return;
    m_done = true;
    if (m_file) {
        m_file->cancelWriting(); // no effect after a commit; otherwise the partial file goes
        m_file.reset();
    }
    if (m_reply) {
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // Called last: the callback may delete this object.
    const Finished finished = std::move(m_finished);
    if (finished)
        finished(result);
}
