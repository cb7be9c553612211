#pragma once

#include <QByteArray>
#include <QtGlobal>

// A memory field of /proc/<pid>/status ("VmRSS:", "VmHWM:") in MB; 0 when unreadable.
double processStatusMb(qint64 pid, const QByteArray &key);
