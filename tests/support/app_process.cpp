#include "app_process.h"

#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace AppProcess {

QProcessEnvironment environment(const TempHome &home)
{
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DISABLE_POSTHOG"), QStringLiteral("true"));
    return env;
}

QString logText(const TempHome &home)
{
    const QString folder = home.documents() + QStringLiteral("/Quipkeeper/logs");
    const QStringList files = QDir(folder).entryList({QStringLiteral("log_*.txt")}, QDir::Files);
    if (files.size() != 1)
        return {};
    QFile file(folder + u'/' + files.first());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int logCount(const TempHome &home, const QString &line)
{
    return int(logText(home).count(line));
}

bool windowShown(const TempHome &home, int times)
{
    return logCount(home, QStringLiteral("INFO: Navigated to /\n")) >= times;
}

bool quit(QProcess &app)
{
#ifdef Q_OS_UNIX
    ::kill(pid_t(app.processId()), SIGTERM);
#else
    app.terminate();
#endif
    return app.waitForFinished(30000) && app.exitStatus() == QProcess::NormalExit
           && app.exitCode() == 0;
}

} // namespace AppProcess
