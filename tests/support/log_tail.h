#pragma once

#include <QString>

// Reads what the shared LoggingService wrote to its file since this object was made (or since
// the last mark()), so a test can check its own log lines.
class LogTail
{
public:
    LogTail();

    void mark();
    QString text() const;
    bool contains(const QString &line) const { return text().contains(line); }

private:
    qint64 m_offset = 0;
};
