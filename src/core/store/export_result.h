#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The outcome of an export: the full path of the export file written, or none when no file
// could be written (the clipboard holds the export either way).
struct ExportResult
{
    std::optional<QString> filePath;
};

// An export that could not put its text on the clipboard fails with this error.
class ClipboardError : public std::runtime_error
{
public:
    explicit ClipboardError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
