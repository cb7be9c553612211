#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// Captures what this process writes to standard output while the object lives: file
// descriptor 1 points at a temporary file until lines() or the destructor restores it.
// Use it around the calls under test only, so that the test framework's own output is not
// swallowed.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    // Stops capturing and returns everything written while capturing.
    QString text();
    // Stops capturing and returns the captured lines, without their line feeds.
    QStringList lines();

private:
    void restore();

    QTemporaryFile m_file;
    int m_savedStdout = -1;
};
