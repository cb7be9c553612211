#pragma once

#include "platform/clipboard.h"

#include <QString>

// A clipboard that refuses every write, for the failure paths of copy and export. Each refusal
// gives the error text errorText.
class FailingClipboard : public Clipboard
{
public:
    static inline const QString errorText = QStringLiteral("clipboard is locked");

    bool setText(const QString &text, QString *error) override;
};
