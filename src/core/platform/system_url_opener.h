#pragma once

#include "url_opener.h"

#include <QString>
#include <QStringList>

// UrlOpener on QDesktopServices, with a "can open" check of its own, since Qt has none:
// - Linux: xdg-open is on PATH and a desktop file is registered for the URL's scheme
//   (x-scheme-handler/<scheme>) in the XDG MIME association files, and that file exists;
// - macOS: Launch Services names a default application for the URL.
// The check reads a few small files and runs on a worker thread.
class SystemUrlOpener : public UrlOpener
{
public:
    QFuture<bool> canOpen(const QUrl &url) override;
    bool open(const QUrl &url) override;

    static bool hasHandler(const QUrl &url);

    // The desktop ids registered for a MIME type, in the order the XDG files give them:
    // mimeapps.list (defaults, then added associations) in the config folders and the
    // applications folders, then defaults.list and mimeinfo.cache in the applications folders.
    static QStringList registeredDesktopIds(const QString &mimeType,
                                            const QStringList &configFolders,
                                            const QStringList &applicationFolders);
};
