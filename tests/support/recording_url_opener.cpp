#include "recording_url_opener.h"

#include <QPromise>
#include <QTimer>

QFuture<bool> RecordingUrlOpener::canOpen(const QUrl &url)
{
    m_asked.append(url.toString(QUrl::FullyEncoded));
    emit changed();
    // Answers later, as the system's opener does.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QTimer::singleShot(0, this, [this, promise] {
        promise->addResult(m_canOpenAnswer);
        promise->finish();
    });
    return promise->future();
}

bool RecordingUrlOpener::open(const QUrl &url)
{
    m_opened.append(url.toString(QUrl::FullyEncoded));
    emit changed();
    return true;
}

void RecordingUrlOpener::clear()
{
    m_asked.clear();
    m_opened.clear();
    emit changed();
}
