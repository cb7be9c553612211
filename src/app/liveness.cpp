#include "liveness.h"

#include <QQuickItem>

bool Liveness::isAlive(QObject *requester)
{
    if (!requester)
        return false;
    if (auto *item = qobject_cast<QQuickItem *>(requester))
        return item->window() != nullptr;
    return true;
}
