#include "logging_service.h"

#include "console.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString entryTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString fileDateFormat = QStringLiteral("yyyy-MM-dd");

struct InitError
{
    QString text;
};

} // namespace

LoggingService &LoggingService::instance()
{
    static LoggingService shared(
        [] { return QDateTime::currentDateTime(); },
        [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); });
    return shared;
}

LoggingService::LoggingService(Clock clock, FolderProvider documentsFolder)
    : m_clock(std::move(clock)), m_documentsFolder(std::move(documentsFolder))
{
}

QString LoggingService::logFolderFor(const QString &documentsFolder)
{
    return documentsFolder + QStringLiteral("/Quipkeeper/logs");
}

void LoggingService::init()
{
    if (m_isInitialized)
        return;
    try {
        const QString documents = m_documentsFolder();
        if (documents.isEmpty())
            throw InitError{QStringLiteral("the documents folder is unavailable")};
        const QString folder = logFolderFor(documents);
        if (!QDir().mkpath(folder))
            throw InitError{QStringLiteral("could not create the folder %1").arg(folder)};

        cleanOldLogs(folder);

        m_logFile = folder + QStringLiteral("/log_") + m_clock().toString(fileDateFormat)
                    + QStringLiteral(".txt");
        m_sink.setFileName(m_logFile);
        if (!m_sink.open(QIODevice::WriteOnly | QIODevice::Append))
            throw InitError{QStringLiteral("%1: %2").arg(m_logFile, m_sink.errorString())};
        m_isInitialized = true;
        writeLog(QStringLiteral("Logging service initialized"));
    } catch (const InitError &e) {
        printConsoleLine(QStringLiteral("Failed to initialize logging service: ") + e.text);
    } catch (const std::exception &e) {
        printConsoleLine(QStringLiteral("Failed to initialize logging service: ")
                         + QString::fromUtf8(e.what()));
    }
}

void LoggingService::debug(const QString &message)
{
    writeLog(QStringLiteral("DEBUG: ") + message);
}

void LoggingService::info(const QString &message)
{
    writeLog(QStringLiteral("INFO: ") + message);
}

void LoggingService::warning(const QString &message)
{
    writeLog(QStringLiteral("WARNING: ") + message);
}

void LoggingService::error(const QString &message, const std::optional<QString> &error,
                           const std::optional<QString> &stackTrace)
{
    QString text = QStringLiteral("ERROR: ") + message;
    if (error)
        text += QStringLiteral("\nError: ") + *error + QLatin1Char('\n');
    if (stackTrace)
        text += QStringLiteral("\nStack trace:\n") + *stackTrace + QLatin1Char('\n');
    writeLog(text);
}

// Entries are written and flushed synchronously: one short append costs microseconds, keeps
// the entries in call order and leaves nothing unwritten if the process dies.
void LoggingService::writeLog(const QString &text)
{
    if (!m_isInitialized)
        return;
    const QString entry = QLatin1Char('[') + m_clock().toString(entryTimeFormat)
                          + QStringLiteral("] ") + text + QLatin1Char('\n');
    const QByteArray bytes = entry.toUtf8();
    if (m_sink.write(bytes) != bytes.size() || !m_sink.flush()) {
        printConsoleLine(QStringLiteral("Failed to write to log file: ") + m_sink.errorString());
        m_sink.unsetError();
    }
}

void LoggingService::cleanOldLogs(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        printConsoleLine(QStringLiteral("Error during log cleanup: cannot list ") + folder);
        return;
    }
    const QDateTime cutOff = m_clock().addSecs(-maxLogAgeSeconds);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden
                                                    | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!entry.isFile())
            continue;
        const QString name = entry.fileName();
        if (!name.startsWith(QStringLiteral("log_")) || !name.endsWith(QStringLiteral(".txt")))
            continue;
        const QString dateText = name.mid(4, name.size() - 8);
        const QDate date = QDate::fromString(dateText.left(10), fileDateFormat);
        if (!date.isValid()) {
            printConsoleLine(QStringLiteral("Could not parse date from log file: ") + name);
            continue;
        }
        if (QDateTime(date, QTime(0, 0)) >= cutOff)
            continue;
        const QString path = entry.absoluteFilePath();
        if (QFile::remove(path))
            printConsoleLine(QStringLiteral("Deleted old log file: ") + path);
        else
            printConsoleLine(QStringLiteral("Could not parse date from log file: ") + name);
    }
}
