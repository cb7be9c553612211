#pragma once

#include <QString>
#include <QTemporaryFile>

// Sends everything written to standard output into a temporary file for the life of the object
// (or until text() is called), so that a test can check the console lines a service printed.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Restores standard output and returns what was written while capturing.
    QString text();

private:
    void restore();

    QTemporaryFile m_file;
    int m_savedStdout = -1;
};
