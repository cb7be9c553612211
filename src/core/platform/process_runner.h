#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Starts an operating-system process and reports when it has ended.
class ProcessRunner
{
public:
    // Called once: with nothing after the process has ended (whatever its exit code), or with
    // the error text when it could not be started.
    using Ended = std::function<void(const std::optional<QString> &startError)>;

    virtual ~ProcessRunner() = default;

    // program is looked up on PATH when it is a bare name. Returns at once.
    virtual void run(const QString &program, const QStringList &arguments, Ended ended) = 0;
};
