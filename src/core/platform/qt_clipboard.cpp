#include "qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool QtClipboard::setText(const QString &text, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return fail(QStringLiteral("No clipboard: the application has no graphical interface"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return fail(QStringLiteral("No clipboard is available"));
    clipboard->setText(text, QClipboard::Clipboard);
    // QClipboard reports no failure itself; reading back our own text is local and cheap.
    if (clipboard->text(QClipboard::Clipboard) != text)
        return fail(QStringLiteral("The clipboard did not accept the text"));
    return true;
}

QtClipboard &QtClipboard::instance()
{
    static QtClipboard shared;
    return shared;
}
