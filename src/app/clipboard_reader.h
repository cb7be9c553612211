#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Reads the system clipboard's text for QML, so that a very large paste can be taken without
// handing it to a text field (laying out megabytes of one line takes minutes).
class ClipboardReader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The clipboard's plain text, empty when it holds none.
    Q_INVOKABLE static QString text();
};
