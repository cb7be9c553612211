#pragma once

#include <QString>

#include <sys/types.h>

// A private X server (Xvfb) for tests of X11 code. Started before the application object, so
// that Qt can be pointed at it; ended when the object goes.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts Xvfb on a free display; false, with the reason in error, when it is not installed
    // or did not come up within a few seconds.
    bool start(QString *error);
    // ":<n>" once started.
    QString display() const { return m_display; }

    // For a test program's main(), before the application object: unless QUIPKEEPER_TEST_NO_X
    // is set, starts Xvfb and points Qt's xcb platform at it. Returns why the run has no X
    // (empty when it has): such a run stays on the platform it was given.
    QString startForTests();

private:
    pid_t m_pid = -1;
    QString m_display;
};
