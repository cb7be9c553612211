#include "failing_clipboard.h"

bool FailingClipboard::setText(const QString &, QString *error)
{
    if (error)
        *error = errorText;
    return false;
}
