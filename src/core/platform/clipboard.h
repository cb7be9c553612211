#pragma once

#include <QString>

// The system clipboard as the library needs it: replace its text, and say when that failed.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Puts the text on the clipboard as plain text. Returns false and fills error when the
    // clipboard could not be set. Called on the UI thread only.
    virtual bool setText(const QString &text, QString *error) = 0;
};
