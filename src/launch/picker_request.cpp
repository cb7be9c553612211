#include "picker_request.h"

#include "command_line.h"
#include "instance_request.h"
#include "startup_library.h"

#include <QCoreApplication>

bool PickerRequest::isAsked(int argc, char *argv[])
{
    return CommandLine::asksForPicker(argc, argv) && !CommandLine::asksForText(argc, argv);
}

bool PickerRequest::shownByRunningApp(int &argc, char *argv[])
{
    // The default library lies in the app data folder, named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    QCoreApplication asking(argc, argv);
    const std::optional<QString> library = CommandLine::libraryOption(asking.arguments());
    if (!library)
        return false;
    return InstanceRequest::askRunning(StartupLibrary::file(*library),
                                       InstanceRequest::Command::Picker,
                                       InstanceRequest::startupActivationToken());
}
