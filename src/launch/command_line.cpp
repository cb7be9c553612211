#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

namespace {
const QString libraryOptionName = QStringLiteral("library");

// The parser with the app's options; --help and --version are added by the caller that
// answers them.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("A desktop library of text prompts for AI assistants."));
    parser.addOption(QCommandLineOption(libraryOptionName,
                                        QStringLiteral("Use the library file PATH instead of the "
                                                       "usual one."),
                                        QStringLiteral("PATH")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("picker"),
        QStringLiteral("Show the quick picker (of the running app, or start it with the picker "
                       "shown and the window hidden).")));
}

QString absoluteLibrary(const QCommandLineParser &parser)
{
    const QString path = parser.value(libraryOptionName);
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}
} // namespace

bool CommandLine::asksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

bool CommandLine::asksForPicker(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--picker") == 0)
            return true;
    }
    return false;
}

QString CommandLine::process(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    addOptions(parser);
    parser.process(app); // --help, --version and errors print their text and end the process
    return absoluteLibrary(parser);
}

std::optional<QString> CommandLine::libraryOption(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(arguments))
        return std::nullopt;
    return absoluteLibrary(parser);
}
