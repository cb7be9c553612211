#include "window_geometry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

namespace {
const QString xKey = QStringLiteral("window/x");
const QString yKey = QStringLiteral("window/y");
const QString widthKey = QStringLiteral("window/width");
const QString heightKey = QStringLiteral("window/height");
const QString maximizedKey = QStringLiteral("window/maximized");

// Beyond any real screen layout: larger values are garbage, not geometry.
constexpr int coordinateLimit = 1'000'000;
constexpr int sizeLimit = 100'000;

std::optional<int> readInt(QSettings &settings, const QString &key, int low, int high)
{
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The application's preferences, the file that also holds "i18n.locale".
QSettings applicationSettings()
{
    return QSettings(QStringLiteral("Quipkeeper"), QStringLiteral("Quipkeeper"));
}
} // namespace

WindowGeometry::WindowGeometry(QObject *parent) : QObject(parent)
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowGeometry::save);
}

void WindowGeometry::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->disconnect(this);
    m_window = window;
    if (m_complete)
        follow();
    emit windowChanged();
}

std::optional<WindowGeometry::Saved> WindowGeometry::read(QSettings &settings)
{
    const auto x = readInt(settings, xKey, -coordinateLimit, coordinateLimit);
    const auto y = readInt(settings, yKey, -coordinateLimit, coordinateLimit);
    const auto width = readInt(settings, widthKey, 1, sizeLimit);
    const auto height = readInt(settings, heightKey, 1, sizeLimit);
    if (!x || !y || !width || !height)
        return std::nullopt;
    const QString maximized = settings.value(maximizedKey).toString().trimmed().toLower();
    return Saved{QRect(*x, *y, *width, *height), maximized == u"true" || maximized == u"1"};
}

void WindowGeometry::write(QSettings &settings, const Saved &saved)
{
    settings.setValue(xKey, saved.normal.x());
    settings.setValue(yKey, saved.normal.y());
    settings.setValue(widthKey, saved.normal.width());
    settings.setValue(heightKey, saved.normal.height());
    settings.setValue(maximizedKey, saved.maximized);
    settings.sync();
}

QRect WindowGeometry::fitted(const QRect &saved, const QList<QRect> &screens, const QSize &minimum)
{
    if (screens.isEmpty())
        return saved;
    QRect target = screens.first();
    qint64 bestOverlap = 0;
    for (const QRect &screen : screens) {
        const QRect overlap = screen.intersected(saved);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestOverlap) {
            bestOverlap = area;
            target = screen;
        }
    }
    const int width = qMax(qMin(saved.width(), target.width()), minimum.width());
    const int height = qMax(qMin(saved.height(), target.height()), minimum.height());
    const int x = qBound(target.left(), saved.x(), qMax(target.left(), target.right() + 1 - width));
    const int y = qBound(target.top(), saved.y(), qMax(target.top(), target.bottom() + 1 - height));
    return QRect(x, y, width, height);
}

void WindowGeometry::restore()
{
    if (!m_window)
        return;
    QSettings settings = applicationSettings();
    const std::optional<Saved> saved = read(settings);
    if (!saved) {
        // First start or garbage: the window's own size, unless its screen is smaller.
        const QSize room = m_window->screen() ? m_window->screen()->availableSize() : QSize();
        if (room.isValid() && (m_window->width() > room.width() || m_window->height() > room.height()))
            m_window->resize(m_window->size().boundedTo(room).expandedTo(m_window->minimumSize()));
        return;
    }
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    m_window->setGeometry(fitted(saved->normal, screens, m_window->minimumSize()));
    if (saved->maximized) {
        // Through the QML property: a window not yet shown applies it when it shows.
        m_window->setProperty("visibility", QWindow::Maximized);
    }
}

void WindowGeometry::save() const
{
    if (!m_window || !m_normal.isValid())
        return;
    QSettings settings = applicationSettings();
    write(settings, Saved{m_normal, m_maximized});
}

void WindowGeometry::componentComplete()
{
    m_complete = true;
    restore();
    follow();
}

void WindowGeometry::follow()
{
    if (!m_window)
        return;
    m_normal = m_window->geometry();
    m_previousNormal = m_normal;
    m_maximized = m_window->property("visibility").toInt() == QWindow::Maximized;
    connect(m_window, &QWindow::xChanged, this, &WindowGeometry::onGeometryChanged);
    connect(m_window, &QWindow::yChanged, this, &WindowGeometry::onGeometryChanged);
    connect(m_window, &QWindow::widthChanged, this, &WindowGeometry::onGeometryChanged);
    connect(m_window, &QWindow::heightChanged, this, &WindowGeometry::onGeometryChanged);
    connect(m_window, &QWindow::windowStateChanged, this, &WindowGeometry::onStateChanged);
}

void WindowGeometry::onGeometryChanged()
{
    if (m_window->windowStates() != Qt::WindowNoState || m_window->geometry() == m_normal)
        return;
    m_previousNormal = m_normal;
    m_normal = m_window->geometry();
}

void WindowGeometry::onStateChanged(Qt::WindowState state)
{
    if (state == Qt::WindowMinimized || !m_window->isVisible())
        return; // a minimised or closing window keeps what it was
    m_maximized = state == Qt::WindowMaximized || state == Qt::WindowFullScreen;
    // Some window managers resize before they report the new state: that size was not normal.
    if (m_maximized && m_normal == m_window->geometry())
        m_normal = m_previousNormal;
}
