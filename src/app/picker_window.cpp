#include "picker_window.h"

#include "services/console.h"
#include "startup_trace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#ifdef QUIPKEEPER_HAVE_QPA
#include <qpa/qplatformnativeinterface.h>
#endif

PickerWindow::PickerWindow(QQmlEngine *engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
}

PickerWindow::~PickerWindow()
{
    delete m_window;
}

bool PickerWindow::create()
{
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Quipkeeper/picker/QuickPicker.qml")));
    QObject *made = component.create();
    m_window = qobject_cast<QQuickWindow *>(made);
    if (!m_window) {
        delete made;
        printConsoleLine(QStringLiteral("The quick picker cannot be shown: ") + component.errorString());
        return false;
    }
    connect(m_window, SIGNAL(copied(QString)), this, SIGNAL(copied()));
    StartupTrace::installForPickerIfAsked(m_window);
    return true;
}

void PickerWindow::prepare()
{
    if (!m_window)
        create();
}

bool PickerWindow::show(const QString &activationToken)
{
    if (!m_window && !create())
        return false;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        m_window->setScreen(screen);
        m_window->setPosition(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    }
    useActivationToken(activationToken);
    QMetaObject::invokeMethod(m_window, "open");
    return true;
}

// The desktop lets a window take the focus only with the token of the start that asked for it.
// Wayland (xdg-activation): Qt's Wayland plugin hands the one in XDG_ACTIVATION_TOKEN over with
// the next activation and then clears it. X11 (startup notification): the xcb plugin announces
// the start-up id on the app's client leader window (_NET_STARTUP_ID, which window managers'
// focus rules read) and, once the next window is mapped, tells the launcher that the start is
// complete and drops the id.
void PickerWindow::useActivationToken(const QString &token)
{
    if (token.isEmpty())
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland")) {
        qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
    } else if (platform == QLatin1String("xcb")) {
#ifdef QUIPKEEPER_HAVE_QPA
        using SetStartupId = void (*)(const char *);
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        const auto setStartupId = native ? reinterpret_cast<SetStartupId>(
                                      native->nativeResourceFunctionForIntegration("setstartupid"))
                                         : nullptr;
        if (setStartupId)
            setStartupId(token.toLatin1().constData());
#endif
    }
}

QString PickerWindow::pendingStartupId()
{
#ifdef QUIPKEEPER_HAVE_QPA
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (native && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (const auto *id = static_cast<const char *>(native->nativeResourceForIntegration("startupid")))
            return QString::fromLatin1(id);
    }
#endif
    return QString();
}
