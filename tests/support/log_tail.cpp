#include "log_tail.h"

#include "services/logging_service.h"

#include <QFile>

LogTail::LogTail()
{
    mark();
}

void LogTail::mark()
{
    QFile file(LoggingService::instance().logFile());
    m_offset = file.exists() ? file.size() : 0;
}

QString LogTail::text() const
{
    QFile file(LoggingService::instance().logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(m_offset);
    return QString::fromUtf8(file.readAll());
}
