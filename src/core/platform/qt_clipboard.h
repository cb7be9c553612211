#pragma once

#include "clipboard.h"

// The clipboard of the running QGuiApplication (also available on the offscreen platform).
class QtClipboard : public Clipboard
{
public:
    bool setText(const QString &text, QString *error) override;

    // The one shared instance, for callers that need no clipboard of their own.
    static QtClipboard &instance();
};
