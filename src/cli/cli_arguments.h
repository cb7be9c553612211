#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The command line of quipkeeper-cli, read into one value per command.
struct CliArguments
{
    enum class Command { Help, Version, List, Tags, Show, Vars, Fill, Export, Import, Add };

    Command command = Command::Help;
    QString library; // --library PATH; empty for the app's own library file

    // list
    QString search;
    QStringList tags; // each once, in the order given
    bool favorites = false;
    int page = 1;
    bool json = false;

    // show, vars, fill
    QString id;
    QList<std::pair<QString, QString>> values; // fill --set NAME=VALUE, in the order given
    bool copy = false;

    // export FILE (empty: standard output), import FILE ("-": standard input)
    QString file;

    // add
    QString title;
    QString content;
    QString tagsText;
};

struct CliParseResult
{
    CliArguments arguments;
    QString error; // empty when the command line was understood
    bool ok() const { return error.isEmpty(); }
};

// Reads the arguments after the program name.
CliParseResult parseCliArguments(const QStringList &arguments);

// The text of --help.
QString cliUsage();
