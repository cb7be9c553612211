#pragma once

#include <QString>

class QObject;

// The window side of the self-update: the upgrade dialog, the download's progress dialog and its
// failure dialogs. The update service names a place in the window (an item handed over by the
// window's root or by the settings page); the dialogs open over the window that holds it.
class UpdateDialogs
{
public:
    enum class Failure { BadStatus, Error };

    virtual ~UpdateDialogs() = default;

    // Whether the place still lies in a window, where the catalogue and the dialogs are reachable.
    virtual bool isInWindow(const QObject *place) const = 0;

    virtual void showUpgrade(QObject *place, const QString &version) = 0;
    // Returns a token for closeProgress; the progress dialog cannot be dismissed by the user.
    virtual int showProgress(QObject *place) = 0;
    virtual void closeProgress(int token) = 0;
    virtual void showFailure(QObject *place, Failure failure) = 0;
};
