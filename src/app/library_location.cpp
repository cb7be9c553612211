#include "library_location.h"

#include "library_singletons.h"
#include "services/console.h"
#include "single_instance.h"
#include "startup_library.h"
#include "store/library_switch.h"
#include "store/prompt_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QUrl>

namespace {
QPointer<SingleInstance> &followedInstance()
{
    static QPointer<SingleInstance> instance;
    return instance;
}
} // namespace

LibraryLocation::LibraryLocation(PromptLibrary *library, QObject *parent)
    : QObject(parent), m_library(library)
{
}

LibraryLocation *LibraryLocation::instance()
{
    static LibraryLocation *location = new LibraryLocation(LibrarySingleton::instance(),
                                                           QCoreApplication::instance());
    return location;
}

LibraryLocation *LibraryLocation::create(QQmlEngine *, QJSEngine *)
{
    LibraryLocation *location = instance();
    QQmlEngine::setObjectOwnership(location, QQmlEngine::CppOwnership);
    return location;
}

void LibraryLocation::useSingleInstance(SingleInstance *singleInstance)
{
    followedInstance() = singleInstance;
}

QString LibraryLocation::libraryFile() const
{
    return QDir::toNativeSeparators(m_library->libraryFile());
}

QUrl LibraryLocation::libraryFolder() const
{
    return QUrl::fromLocalFile(QFileInfo(m_library->libraryFile()).absolutePath());
}

void LibraryLocation::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void LibraryLocation::chooseFolder(const QString &folder)
{
    if (m_busy || folder.isEmpty())
        return;
    const QUrl url(folder);
    const QString target = LibrarySwitch::fileIn(url.isLocalFile() ? url.toLocalFile() : folder);
    const QString previous = m_library->libraryFile();
    // One window per library: another window's library is not taken over.
    const QPointer<SingleInstance> singleInstance = followedInstance();
    if (singleInstance && !singleInstance->follow(target)) {
        emit switchFailed(QDir::toNativeSeparators(target), QString(), true);
        return;
    }
    setBusy(true);
    m_library->switchTo(target).then(this, [this, target, previous, singleInstance](
                                               const LibrarySwitch::Result &result) {
        setBusy(false);
        if (!result.ok) {
            if (singleInstance)
                singleInstance->follow(previous);
            emit switchFailed(QDir::toNativeSeparators(target), result.error, false);
            return;
        }
        QSettings settings = StartupLibrary::preferences();
        settings.setValue(StartupLibrary::preferenceKey, target);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            printConsoleLine(QStringLiteral("The library file %1 could not be kept in the "
                                            "preferences (%2)")
                                 .arg(target, settings.fileName()));
        }
        emit libraryFileChanged();
        emit switched(QDir::toNativeSeparators(target), result.merged, result.added,
                      result.changed, result.conflicts);
    });
}
