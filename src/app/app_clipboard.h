#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Clipboard;
class QJSEngine;
class QQmlEngine;

// The clipboard for the screens: `AppClipboard.setText(text)` replaces its text and says
// whether that worked; it writes to the system clipboard unless a test has put another
// Clipboard in its place. `AppClipboard.text()` reads the system clipboard, so that a very
// large paste can be taken without handing it to a text field (laying out megabytes of one
// line takes minutes).
class AppClipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppClipboard(QObject *parent);

    static AppClipboard *instance();
    static AppClipboard *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // True once the clipboard holds the text; false (and nothing else happens) when it failed.
    Q_INVOKABLE bool setText(const QString &text);
    // The system clipboard's plain text, empty when it holds none.
    Q_INVOKABLE static QString text();

    // For tests: the clipboard written from now on (nullptr: the system clipboard again).
    void setBackend(Clipboard *clipboard) { m_backend = clipboard; }

private:
    Clipboard *m_backend = nullptr;
};
