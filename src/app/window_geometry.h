#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QSettings;

// Brings the window back as it was left: its size, position and maximised state, kept in the
// application's preferences under "window/" (beside "i18n.locale"). Declared inside the window,
//     WindowGeometry { window: window }
// it restores the saved geometry before the window is first shown (a child completes before its
// window), follows the window's normal geometry while it runs and saves once at quit.
//
// A saved geometry is moved and shrunk onto the visible screens; a garbage entry is ignored, and
// the window keeps its own size, as on the first start.
class WindowGeometry : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    struct Saved
    {
        QRect normal;
        bool maximized = false;
    };

    explicit WindowGeometry(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // The saved entries, or none when absent or not a usable geometry.
    static std::optional<Saved> read(QSettings &settings);
    static void write(QSettings &settings, const Saved &saved);

    // The saved rectangle moved, and shrunk where needed, onto the screen it overlaps most (the
    // first screen when it overlaps none), never smaller than the window's minimum size.
    static QRect fitted(const QRect &saved, const QList<QRect> &screens, const QSize &minimum);

    void restore();
    void save() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void windowChanged();

private:
    void follow();
    void onGeometryChanged();
    void onStateChanged(Qt::WindowState state);

    QPointer<QQuickWindow> m_window;
    QRect m_normal;
    QRect m_previousNormal;
    bool m_maximized = false;
    bool m_complete = false;
};
