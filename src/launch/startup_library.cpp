#include "startup_library.h"

#include "services/console.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QSettings StartupLibrary::preferences()
{
    return QSettings(QStringLiteral("Quipkeeper"), QStringLiteral("Quipkeeper"));
}

QString StartupLibrary::preferredFile()
{
    const QString file = preferences().value(preferenceKey).toString();
    return QFileInfo(file).isAbsolute() ? QDir::cleanPath(file) : QString();
}

QString StartupLibrary::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/quipkeeper/prompts.json");
}

QString StartupLibrary::file(const QString &commandLineFile)
{
    if (!commandLineFile.isEmpty())
        return commandLineFile;
    const QString preferred = preferredFile();
    if (preferred.isEmpty())
        return defaultFile();
    // A folder that is gone (an unmounted disk) is not made anew.
    if (QFileInfo(preferred).absoluteDir().exists())
        return preferred;
    printConsoleLine(QStringLiteral("The folder of the library file %1 chosen in the settings is "
                                    "missing; using %2")
                         .arg(preferred, defaultFile()));
    return defaultFile();
}
