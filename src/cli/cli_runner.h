#pragma once

#include "cli_arguments.h"

#include <QString>
#include <QTextStream>

#include <memory>

class PromptStore;
class Prompt;

// Runs one command of quipkeeper-cli on the library through the app's own PromptStore, so
// that searching, filtering, paging, tag sorting, reading and the atomic save are the app's.
class CliRunner
{
public:
    enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

    explicit CliRunner(CliArguments arguments);
    ~CliRunner();

    int run();

private:
    int list();
    int tags();
    int show();
    int vars();
    int fill();
    int exportLibrary();
    int importLibrary();
    int add();

    QString libraryFile() const;
    // Loads the library; false (after printing the reason) when the file cannot be read
    // completely.
    bool load();
    // The first prompt with the id of the arguments, or null after printing the error.
    const Prompt *findPrompt() const;
    // Waits for the store's saves; false (after printing the reason) when one failed.
    bool saveNow();
    int fail(const QString &message) const;

    CliArguments m_args;
    std::unique_ptr<PromptStore> m_store;
    mutable QTextStream m_out;
    mutable QTextStream m_err;
};
