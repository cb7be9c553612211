#pragma once

#include "process_runner.h"

// ProcessRunner on QProcess. The child's output goes to this process's own output channels, so
// it can never block on a full pipe. A child still running when the application ends is left
// running.
class QtProcessRunner : public ProcessRunner
{
public:
    void run(const QString &program, const QStringList &arguments, Ended ended) override;
};
