#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

// The process-wide file logger. At start it deletes log files of a week ago and older, then
// appends to one file named after the day on which the run started. Its own failures go to the
// console only; it never throws and never stops the application.
class LoggingService
{
public:
    using Clock = std::function<QDateTime()>;
    using FolderProvider = std::function<QString()>;

    static constexpr qint64 maxLogAgeSeconds = 7 * 24 * 60 * 60;

    // The shared instance: the real clock and the user's documents folder.
    static LoggingService &instance();

    // For tests: an instance with its own clock and documents folder.
    LoggingService(Clock clock, FolderProvider documentsFolder);
    LoggingService(const LoggingService &) = delete;
    LoggingService &operator=(const LoggingService &) = delete;

    void init();

    void debug(const QString &message);
    void info(const QString &message);
    void warning(const QString &message);
    void error(const QString &message,
               const std::optional<QString> &error = std::nullopt,
               const std::optional<QString> &stackTrace = std::nullopt);

    bool isInitialized() const { return m_isInitialized; }
    QString logFile() const { return m_logFile; }

    // "<documents>/Quipkeeper/logs" for the given documents folder.
    static QString logFolderFor(const QString &documentsFolder);

private:
    void writeLog(const QString &text);
    void cleanOldLogs(const QString &folder);

    Clock m_clock;
    FolderProvider m_documentsFolder;
    QString m_logFile;
    QFile m_sink;
    bool m_isInitialized = false;
};
