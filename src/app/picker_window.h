#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QQmlEngine;
class QQuickWindow;

// The application's quick picker window (qml/picker/QuickPicker.qml), a second top-level
// window beside the main one. Made on the first show; each show centres it on the screen under
// the pointer and gives it the focus, using the activation token the desktop gave the start
// that asked for it.
class PickerWindow : public QObject
{
    Q_OBJECT

public:
    explicit PickerWindow(QQmlEngine *engine, QObject *parent = nullptr);
    ~PickerWindow() override;

    // Shows the picker; false (with a console line) when its window could not be made.
    bool show(const QString &activationToken = QString());
    // Makes the window ahead, hidden, so that the first show is as quick as the later ones.
    void prepare();
    QQuickWindow *window() const { return m_window; }

    // Hands the desktop's activation token to the window system for the next window shown.
    static void useActivationToken(const QString &token);
    // On X11, the start-up id the xcb plugin holds until the next window is mapped; empty once
    // that has happened, and on other window systems.
    static QString pendingStartupId();

signals:
    // A prompt was copied and the picker has hidden.
    void copied();

private:
    bool create();

    QQmlEngine *m_engine;
    QPointer<QQuickWindow> m_window;
};
