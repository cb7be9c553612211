#include "system_url_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#if defined(Q_OS_MACOS)
#include <CoreServices/CoreServices.h>
#endif

namespace {

// The desktop ids listed for key in the given sections of an XDG key file.
QStringList idsInKeyFile(const QString &path, const QStringList &sections, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList ids;
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        if (!sections.contains(section))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.left(equals).trimmed() != key)
            continue;
        for (const QString &id : line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ids.append(id.trimmed());
    }
    return ids;
}

// A desktop id "vendor-app.desktop" may live as vendor/app.desktop (XDG desktop entry ids).
bool desktopFileExists(const QString &id, const QStringList &applicationFolders)
{
    QStringList candidates{id};
    QString nested = id;
    for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash >= 0;
         dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
        nested[dash] = QLatin1Char('/');
        candidates.append(nested);
    }
    for (const QString &folder : applicationFolders) {
        for (const QString &candidate : candidates) {
            if (QFileInfo(folder + QLatin1Char('/') + candidate).isFile())
                return true;
        }
    }
    return false;
}

} // namespace

QStringList SystemUrlOpener::registeredDesktopIds(const QString &mimeType,
                                                  const QStringList &configFolders,
                                                  const QStringList &applicationFolders)
{
    const QStringList listSections{QStringLiteral("Default Applications"),
                                   QStringLiteral("Added Associations")};
    QStringList ids;
    for (const QString &folder : configFolders + applicationFolders)
        ids += idsInKeyFile(folder + QStringLiteral("/mimeapps.list"), listSections, mimeType);
    for (const QString &folder : applicationFolders) {
        ids += idsInKeyFile(folder + QStringLiteral("/defaults.list"),
                            {QStringLiteral("Default Applications")}, mimeType);
        ids += idsInKeyFile(folder + QStringLiteral("/mimeinfo.cache"),
                            {QStringLiteral("MIME Cache")}, mimeType);
    }
    ids.removeDuplicates();
    return ids;
}

bool SystemUrlOpener::hasHandler(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return false;
#if defined(Q_OS_MACOS)
    const QByteArray encoded = url.toEncoded();
    CFURLRef cfUrl = CFURLCreateWithBytes(nullptr, reinterpret_cast<const UInt8 *>(encoded.constData()),
                                          encoded.size(), kCFStringEncodingUTF8, nullptr);
    if (!cfUrl)
        return false;
    CFURLRef application = LSCopyDefaultApplicationURLForURL(cfUrl, kLSRolesAll, nullptr);
    CFRelease(cfUrl);
    if (!application)
        return false;
    CFRelease(application);
    return true;
#else
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QStringList applicationFolders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    const QStringList configFolders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QStringList ids = registeredDesktopIds(QStringLiteral("x-scheme-handler/") + scheme,
                                                 configFolders, applicationFolders);
    for (const QString &id : ids) {
        if (desktopFileExists(id, applicationFolders))
            return true;
    }
    return false;
#endif
}

QFuture<bool> SystemUrlOpener::canOpen(const QUrl &url)
{
    return QtConcurrent::run([url] { return hasHandler(url); });
}

bool SystemUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
