#pragma once

#include <QFuture>
#include <QUrl>

// Opens URLs in the system's default handler (for a mailto link: the default e-mail program).
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Whether the system has a handler for the URL. Completes later, on the calling thread's
    // event loop.
    virtual QFuture<bool> canOpen(const QUrl &url) = 0;
    // Hands the URL to the handler. False when that failed.
    virtual bool open(const QUrl &url) = 0;
};
