#include "item_finder.h"

#include <QQuickItem>
#include <QQuickWindow>

// Visual children first (delegates and the popup overlay are not QObject children of their
// views), then QObject children (a popup is not an item).
QObject *ItemFinder::findIn(QObject *object, const QString &name)
{
    if (object->objectName() == name)
        return object;
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findIn(child, name))
                return found;
        }
    }
    for (QObject *child : object->children()) {
        if (QObject *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

ItemFinder::ItemFinder(QQuickWindow *window, QObject *parent) : QObject(parent), m_window(window) {}

QObject *ItemFinder::find(const QString &name) const
{
    return findIn(m_window->contentItem(), name);
}
