#pragma once

#include <QByteArray>
#include <QtGlobal>

// A memory field of /proc/<pid>/status ("VmRSS:", "VmHWM:") in MB; 0 when unreadable.
double processStatusMb(qint64 pid, const QByteArray &key);

// User plus system CPU time of a process, in clock ticks; -1 once it has gone.
qint64 cpuTicks(qint64 pid);
// Waits until the process has used no CPU time for 300 ms (20 s at most).
void waitUntilIdle(qint64 pid);
