// The X11 start-up id that `quipkeeper --picker` passes to the running app: handed to Qt's xcb
// plugin, announced on the app's client leader window (_NET_STARTUP_ID, which window managers
// read for their focus rules) and used up by the next window shown. Runs on a private Xvfb that
// it starts itself; offscreen it checks that the id is ignored.
#include "xvfb_server.h"

#include <QGuiApplication>
#include <QQuickWindow> // before picker_window.h, which holds a pointer to one
#include <QWindow>
#include <QtTest>

#include "picker_window.h"

#ifdef QUIPKEEPER_HAVE_X11
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef QUIPKEEPER_HAVE_X11
// A text property of a window, read over a connection of the test's own.
QByteArray windowProperty(quint32 window, const QByteArray &name)
{
    xcb_connection_t *connection = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
    QByteArray value;
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (atom) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        if (reply) {
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            free(reply);
        }
        free(atom);
    }
    xcb_disconnect(connection);
    return value;
}
#endif

} // namespace

class TestX11StartupId : public QObject
{
    Q_OBJECT

public:
    explicit TestX11StartupId(QString whyNoX) : m_whyNoX(std::move(whyNoX)) {}

private slots:
    void nextWindowShownUsesIt();
    void ignoredOffX11();

private:
    QString m_whyNoX;
};

void TestX11StartupId::nextWindowShownUsesIt()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        QSKIP(qPrintable(m_whyNoX));
#ifndef QUIPKEEPER_HAVE_QPA
    QSKIP("built without Qt's platform interface header (qt6-base-private-dev)");
#endif
    QWindow window;
    window.resize(200, 100);
    window.create();
    const QString id = u"quipkeeper-test-42_TIME12345"_s;
    PickerWindow::useActivationToken(id);
    QCOMPARE(PickerWindow::pendingStartupId(), id);
#ifdef QUIPKEEPER_HAVE_X11
    // Announced on the client leader, which every window of the app names.
    const QByteArray leader = windowProperty(quint32(window.winId()), "WM_CLIENT_LEADER");
    QCOMPARE(leader.size(), 4);
    quint32 leaderWindow = 0;
    std::memcpy(&leaderWindow, leader.constData(), sizeof leaderWindow);
    QTRY_COMPARE(windowProperty(leaderWindow, "_NET_STARTUP_ID"), id.toLatin1());
#endif

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(PickerWindow::pendingStartupId(), QString()); // the launch is reported complete
}

void TestX11StartupId::ignoredOffX11()
{
    if (QGuiApplication::platformName() == "xcb"_L1)
        QSKIP("runs offscreen");
    PickerWindow::useActivationToken(u"quipkeeper-test-42_TIME12345"_s);
    QCOMPARE(PickerWindow::pendingStartupId(), QString());
    QVERIFY(qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN"));
}

int main(int argc, char **argv)
{
    XvfbServer xvfb;
    const QString whyNoX = xvfb.startForTests();
    QGuiApplication app(argc, argv);
    TestX11StartupId test(whyNoX);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_startup_id.moc"
