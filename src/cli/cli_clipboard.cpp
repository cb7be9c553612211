#include "cli_clipboard.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>

#include <optional>

#ifdef Q_OS_MACOS
#include <QClipboard>
#include <QGuiApplication>
#endif

namespace CliClipboard {

#ifdef Q_OS_MACOS

bool needsGuiApplication()
{
    return true;
}

bool copy(const QString &text, QString *error)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        *error = QStringLiteral("the clipboard is not available");
        return false;
    }
    clipboard->setText(text);
    return true;
}

#else

bool needsGuiApplication()
{
    return false;
}

namespace {

struct Tool
{
    QString program;
    QStringList arguments;
};

// The first tool that serves the session's clipboard after we exit, or none.
std::optional<Tool> findTool()
{
    QList<Tool> candidates;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        candidates.append({QStringLiteral("wl-copy"), {}});
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        candidates.append({QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                                     QStringLiteral("clipboard")}});
        candidates.append({QStringLiteral("xsel"), {QStringLiteral("--clipboard"),
                                                    QStringLiteral("--input")}});
    }
    for (const Tool &tool : candidates) {
        const QString path = QStandardPaths::findExecutable(tool.program);
        if (!path.isEmpty())
            return Tool{path, tool.arguments};
    }
    return std::nullopt;
}

} // namespace

bool copy(const QString &text, QString *error)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        *error = QStringLiteral("no clipboard: there is no graphical session (neither "
                                "WAYLAND_DISPLAY nor DISPLAY is set)");
        return false;
    }
    const std::optional<Tool> tool = findTool();
    if (!tool) {
        *error = QStringLiteral("no clipboard tool found: install wl-clipboard (Wayland), "
                                "xclip or xsel (X11)");
        return false;
    }
    QProcess process;
    // The tool forks a helper that keeps serving the clipboard; it must not hold our pipes.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool->program, tool->arguments);
    if (!process.waitForStarted(5000)) {
        *error = QStringLiteral("%1 could not be started: %2").arg(tool->program,
                                                                   process.errorString());
        return false;
    }
    process.write(text.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed to set the clipboard").arg(tool->program);
        if (process.state() != QProcess::NotRunning)
            process.kill();
        return false;
    }
    return true;
}

#endif

} // namespace CliClipboard
