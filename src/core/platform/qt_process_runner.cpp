#include "qt_process_runner.h"

#include <QProcess>

#include <memory>

void QtProcessRunner::run(const QString &program, const QStringList &arguments, Ended ended)
{
    // No parent: the object lives until its process has ended, and a process that outlives the
    // application is not killed by its destructor.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    auto report = std::make_shared<Ended>(std::move(ended));
    auto finish = [process, report](const std::optional<QString> &error) {
        if (!*report)
            return;
        const Ended callback = std::move(*report);
        *report = nullptr;
        process->deleteLater();
        callback(error);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finish](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             finish(process->errorString());
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [finish](int, QProcess::ExitStatus) { finish(std::nullopt); });
    process->start();
}
