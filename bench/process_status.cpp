#include "process_status.h"

#include <QFile>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>

double processStatusMb(qint64 pid, const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// User plus system CPU time of a process, in clock ticks; -1 once it has gone.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

void waitUntilIdle(qint64 pid)
{
    QElapsedTimer limit;
    limit.start();
    qint64 last = cpuTicks(pid);
    int quietPolls = 0;
    while (quietPolls < 3 && limit.elapsed() < 20000) {
        QThread::msleep(100);
        const qint64 now = cpuTicks(pid);
        quietPolls = now == last ? quietPolls + 1 : 0;
        last = now;
    }
}
