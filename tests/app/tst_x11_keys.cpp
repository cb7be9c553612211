/*
 * Tests the X11 key layer in three parts. X11Keys turns a QKeySequence into a keysym and a
 * modifier mask. X11GlobalShortcut holds that combination as a grab on the root window and emits
 * activated when it is pressed. PasteKeys sends paste keys to the focused window. Grabs are
 * observed from outside through OtherProgram, a second xcb connection whose grab is granted only
 * while no other client holds the same key and modifiers. Key presses are faked through XTest in
 * typeOnDisplay. Without an X server or X11 support, the X tests skip with the reason the Xvfb
 * start gave.
 */
#include "paste_keys.h"
#include "x11_global_shortcut.h"
#include "x11_keys.h"
#include "xvfb_server.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#ifdef QUIPKEEPER_HAVE_X11
#include <xcb/xcb.h>
#endif

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keysyms the tests press.
constexpr quint32 keyK = 'k';
// The X keysyms for Latin-1 letters equal their lower-case character codes, so the letter itself
// serves as the keysym.
constexpr quint32 keyJ = 'j';
constexpr quint32 controlL = 0xffe3;
constexpr quint32 altL = 0xffe9;
constexpr quint32 numLock = 0xff7f;

// Presses the keys in order, then releases them in reverse, as the test's own X client through
// XTest (defined at the end of this file, apart from Qt's names).
bool typeOnDisplay(const QByteArray &display, const QList<quint32> &keysyms);

// A window that records the keys it receives.
class KeyWindow : public QWindow
{
public:
    // Every press is recorded in arrival order, so a test can look at the last one.
    QList<QPair<int, Qt::KeyboardModifiers>> pressed;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        pressed.append({event->key(), event->modifiers()});
    }
};

#ifdef QUIPKEEPER_HAVE_X11
// Another program on the same X server, with a connection of its own.
class OtherProgram
{
public:
    // Opens its own connection to the display in DISPLAY and grabs on the root window of the first
    // screen, the same root that X11GlobalShortcut's grabs are compared against.
    OtherProgram() : m_connection(xcb_connect(qgetenv("DISPLAY").constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherProgram() { xcb_disconnect(m_connection); }

    bool connected() const { return !xcb_connection_has_error(m_connection); }
    quint8 keycode(quint32 keysym) const { return X11Keys::keycodeFor(m_connection, keysym); }

    // Tries to grab the key; true when the server granted it (then this program holds it).
    bool grab(quint32 keysym, quint16 modifiers)
    {
        // A checked request, so the access error the server returns for a key another client has
        // already grabbed comes back through xcb_request_check instead of the event queue.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            m_connection, 1, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        const bool granted = !error;
        // The error reply is heap-allocated by xcb and owned by the caller, and free(nullptr) is
        // harmless when the grab was granted.
        free(error);
        return granted;
    }
    void ungrab(quint32 keysym, quint16 modifiers)
    {
        // Ungrabbing is not checked, and the flush sends the request at once instead of leaving it
        // in the output buffer.
        xcb_ungrab_key(m_connection, keycode(keysym), m_root, modifiers);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};
#endif

} // namespace

class TestX11Keys : public QObject
{
    Q_OBJECT

public:
    // The text from the Xvfb start, shown as the skip reason when no X server is available.
    explicit TestX11Keys(QString whyNoX) : m_whyNoX(std::move(whyNoX)) {}

private slots:
    void combinationsInXTerms_data();
    void combinationsInXTerms();
    void unavailableWithoutX11();

    void grabFailsWhileAnotherProgramHoldsTheCombination();
    void grabHoldsEveryLockVariant_data();
    void grabHoldsEveryLockVariant();
    void unsupportedSequences_data();
    void unsupportedSequences();
    void changingOrDestroyingLetsGo();
    void pressingTheCombinationActivates();
    void pasteKeysArriveAtTheFocusedWindow_data();
    void pasteKeysArriveAtTheFocusedWindow();

private:
    // Only Qt's xcb platform counts; the offscreen run of this test reports something else.
    bool onX11() const { return QGuiApplication::platformName() == "xcb"_L1; }
    QString skipReason() const
    {
#ifndef QUIPKEEPER_HAVE_X11
        return u"built without libxcb, libX11 and libXtst"_s;
#else
        return u"no X server: "_s + m_whyNoX;
#endif
    }
    // Uses the display named in this process's DISPLAY, so the faked keys go to the same server as
    // Qt and the grabs.
    bool type(const QList<quint32> &keysyms) { return typeOnDisplay(qgetenv("DISPLAY"), keysyms); }

    QString m_whyNoX;
};

// Skips when the platform is not xcb or the shortcut class reports X11 unavailable. The do-while
// wrapper lets the macro be used as one statement followed by a semicolon.
#define REQUIRE_X11()                                                                              \
    do {                                                                                           \
        if (!onX11() || !X11GlobalShortcut::isAvailable())                                         \
            QSKIP(qPrintable(skipReason()));                                                       \
    } while (false)

void TestX11Keys::combinationsInXTerms_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("modifiers");
    using namespace X11Keys;
    // Shift stays in the mask while the keysym is lower-case: the expected keysym is 'a' with
    // Control|Shift.
    QTest::newRow("letters are lower case") << QKeySequence(u"Ctrl+Shift+A"_s) << true
                                            << quint32('a') << int(Control | Shift);
    QTest::newRow("space") << QKeySequence(u"Ctrl+Alt+Space"_s) << true << quint32(' ')
                           << int(Control | Alt);
    QTest::newRow("Meta is Super") << QKeySequence(u"Meta+F12"_s) << true << quint32(0xffc9)
                                   << int(Super);
    QTest::newRow("keypad Enter") << QKeySequence(Qt::ALT | Qt::Key_Enter) << true
                                  << quint32(0xff8d) << int(Alt);
    // Rows expected to be rejected put 0 in the keysym and modifier columns, which are never read
    // for them.
    QTest::newRow("two keys in a row") << QKeySequence(u"Ctrl+K, Ctrl+J"_s) << false << 0u << 0;
    QTest::newRow("a modifier alone") << QKeySequence(Qt::CTRL | Qt::Key_Alt) << false << 0u << 0;
    QTest::newRow("no keysym here") << QKeySequence(Qt::Key_VolumeUp) << false << 0u << 0;
    QTest::newRow("empty") << QKeySequence() << false << 0u << 0;
}

void TestX11Keys::combinationsInXTerms()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(bool, valid);
    QFETCH(quint32, keysym);
    QFETCH(int, modifiers);
    const auto combination = X11Keys::fromKeySequence(sequence);
    QCOMPARE(combination.has_value(), valid);
    if (valid)
        QCOMPARE(*combination, (X11Keys::Combination{keysym, quint16(modifiers)}));
}

void TestX11Keys::unavailableWithoutX11()
{
    // Only the run on a non-X platform checks the unavailable path.
    if (onX11())
        QSKIP("on X11: the run with QUIPKEEPER_TEST_NO_X=1 covers this");
    QVERIFY(!X11GlobalShortcut::isAvailable());
    X11GlobalShortcut shortcut;
    QVERIFY(!shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
    QCOMPARE(shortcut.error(), X11GlobalShortcut::Error::NotAvailable);
    QVERIFY(!shortcut.errorString().isEmpty());
    QVERIFY(!shortcut.isGrabbed());
    // Clearing the shortcut succeeds even without X11, so callers can always release.
    QVERIFY(shortcut.setShortcut(QKeySequence())); // letting go always works

    QVERIFY(!PasteKeys::isAvailable());
    QString error;
    QVERIFY(!PasteKeys::send(PasteKeys::Keys::CtrlV, &error));
    QCOMPARE(error, u"Sending keys needs an X11 session"_s);
}

#ifdef QUIPKEEPER_HAVE_X11

void TestX11Keys::grabFailsWhileAnotherProgramHoldsTheCombination()
{
    REQUIRE_X11();
    OtherProgram other;
    QVERIFY(other.connected());
    // The other program holds exactly Ctrl+Alt+K with no lock bits, so only that one of the
    // shortcut's variants is refused.
    QVERIFY(other.grab(keyK, X11Keys::Control | X11Keys::Alt));

    X11GlobalShortcut shortcut;
    QVERIFY(!shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
    QCOMPARE(shortcut.error(), X11GlobalShortcut::Error::HeldByAnother);
    QCOMPARE(shortcut.errorString(), u"Ctrl+Alt+K is already taken by another program"_s);
    QVERIFY(!shortcut.isGrabbed());
    // After a refused grab the shortcut reports an empty sequence, not the one it asked for.
    QCOMPARE(shortcut.shortcut(), QKeySequence());

    // The lock variants that did succeed were let go again.
    other.ungrab(keyK, X11Keys::Control | X11Keys::Alt);
    // This grab could not be granted if the shortcut still held its CapsLock variant of the
    // combination.
    QVERIFY(other.grab(keyK, X11Keys::Control | X11Keys::Alt | X11Keys::CapsLock));
    other.ungrab(keyK, X11Keys::Control | X11Keys::Alt | X11Keys::CapsLock);

    // The same sequence succeeds once the other program has let go, and the error state resets to
    // None with an empty string.
    QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
    QCOMPARE(shortcut.error(), X11GlobalShortcut::Error::None);
    QCOMPARE(shortcut.errorString(), QString());
    QVERIFY(shortcut.isGrabbed());
}

void TestX11Keys::grabHoldsEveryLockVariant_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("held");
    using namespace X11Keys;
    QTest::newRow("as chosen") << 0 << true;
    QTest::newRow("CapsLock on") << int(CapsLock) << true;
    QTest::newRow("NumLock on") << int(NumLockUsual) << true;
    QTest::newRow("both locks on") << int(CapsLock | NumLockUsual) << true;
    QTest::newRow("Shift added: another combination") << int(Shift) << false;
}

void TestX11Keys::grabHoldsEveryLockVariant()
{
    REQUIRE_X11();
    QFETCH(int, extra);
    QFETCH(bool, held);
    X11GlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
    OtherProgram other;
    // The other program asks for Ctrl+Alt+K plus the row's extra bits. Its grab should fail
    // exactly where the shortcut already holds that variant.
    const quint16 modifiers = quint16(X11Keys::Control | X11Keys::Alt | extra);
    QCOMPARE(other.grab(keyK, modifiers), !held);
}

void TestX11Keys::unsupportedSequences_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::newRow("two keys in a row") << QKeySequence(u"Ctrl+K, Ctrl+J"_s);
    QTest::newRow("a modifier alone") << QKeySequence(Qt::CTRL | Qt::Key_Alt);
    QTest::newRow("a key with no keysym here") << QKeySequence(Qt::CTRL | Qt::Key_VolumeUp);
}

void TestX11Keys::unsupportedSequences()
{
    REQUIRE_X11();
    QFETCH(QKeySequence, sequence);
    X11GlobalShortcut shortcut;
    // A combination is held first, so the failing change must release it as well as report
    // UnsupportedKey.
    QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
    QVERIFY(!shortcut.setShortcut(sequence));
    QCOMPARE(shortcut.error(), X11GlobalShortcut::Error::UnsupportedKey);
    QVERIFY(!shortcut.isGrabbed()); // the combination held before was let go
    OtherProgram other;
    // The released Ctrl+Alt+K is free again for another client.
    QVERIFY(other.grab(keyK, X11Keys::Control | X11Keys::Alt));
}

void TestX11Keys::changingOrDestroyingLetsGo()
{
    REQUIRE_X11();
    OtherProgram other;
    const quint16 ctrlAlt = X11Keys::Control | X11Keys::Alt;
    {
        X11GlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
        // Changing the sequence releases K before J is held: the other program then gets K but is
        // refused J.
        QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+J"_s)));
        QCOMPARE(shortcut.shortcut(), QKeySequence(u"Ctrl+Alt+J"_s));
        QVERIFY(other.grab(keyK, ctrlAlt));
        QVERIFY(!other.grab(keyJ, ctrlAlt));
        other.ungrab(keyK, ctrlAlt);

        // An empty sequence releases J, and the other program gets it.
        QVERIFY(shortcut.setShortcut(QKeySequence()));
        QVERIFY(!shortcut.isGrabbed());
        QVERIFY(other.grab(keyJ, ctrlAlt));
        other.ungrab(keyJ, ctrlAlt);
        QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+J"_s)));
    }
    // J was grabbed again inside the scope, so this grant shows that destroying the shortcut
    // released it.
    QVERIFY(other.grab(keyJ, ctrlAlt));
}

void TestX11Keys::pressingTheCombinationActivates()
{
    REQUIRE_X11();
    X11GlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+K"_s)));
    QSignalSpy activated(&shortcut, &X11GlobalShortcut::activated);

    // Another combination first: when K's activation has come, J's press was already seen.
    QVERIFY(type({controlL, altL, keyJ}));
    QVERIFY(type({controlL, altL, keyK}));
    // Only K activates, so a count of 1 shows that the J combination pressed first was not taken
    // as the shortcut.
    QVERIFY(activated.wait(5000));
    QCOMPARE(activated.size(), 1);

    // With NumLock on, the same combination still activates.
    QVERIFY(type({numLock}));
    // NumLock was toggled on by the previous press, which adds its bit to the modifier state of
    // this press.
    QVERIFY(type({controlL, altL, keyK}));
    QTRY_COMPARE(activated.size(), 2);
    // Pressing NumLock again turns it off, so later presses carry no lock bit.
    QVERIFY(type({numLock}));

    // Once let go, the combination no longer comes here.
    QVERIFY(shortcut.setShortcut(QKeySequence(u"Ctrl+Alt+J"_s)));
    // After the switch to J, K no longer activates and J does, so the count reaches 3 and not 4.
    QVERIFY(type({controlL, altL, keyK}));
    QVERIFY(type({controlL, altL, keyJ}));
    QTRY_COMPARE(activated.size(), 3);
}

void TestX11Keys::pasteKeysArriveAtTheFocusedWindow_data()
{
    QTest::addColumn<PasteKeys::Keys>("keys");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The modifiers the receiving window should see together with Qt::Key_V.
    QTest::newRow("Ctrl+V") << PasteKeys::Keys::CtrlV << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+V for terminals")
        << PasteKeys::Keys::CtrlShiftV << (Qt::ControlModifier | Qt::ShiftModifier);
}

void TestX11Keys::pasteKeysArriveAtTheFocusedWindow()
{
    REQUIRE_X11();
    QFETCH(PasteKeys::Keys, keys);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QVERIFY(PasteKeys::isAvailable());
    KeyWindow window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();
    // The keys go to the focused window, so the window must be active before they are sent.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QString error;
    QVERIFY2(PasteKeys::send(keys, &error), qPrintable(error));
    // Waits until a V arrives, because the faked events are delivered asynchronously.
    QTRY_VERIFY(!window.pressed.isEmpty() && window.pressed.last().first == Qt::Key_V);
    QCOMPARE(window.pressed.last().second, modifiers);
}

#else

// Builds without X11 keep the same slots: each test skips with the build reason and the data
// functions add no columns.
void TestX11Keys::grabFailsWhileAnotherProgramHoldsTheCombination() { QSKIP(qPrintable(skipReason())); }
void TestX11Keys::grabHoldsEveryLockVariant_data() {}
void TestX11Keys::grabHoldsEveryLockVariant() { QSKIP(qPrintable(skipReason())); }
void TestX11Keys::unsupportedSequences_data() {}
void TestX11Keys::unsupportedSequences() { QSKIP(qPrintable(skipReason())); }
void TestX11Keys::changingOrDestroyingLetsGo() { QSKIP(qPrintable(skipReason())); }
void TestX11Keys::pressingTheCombinationActivates() { QSKIP(qPrintable(skipReason())); }
void TestX11Keys::pasteKeysArriveAtTheFocusedWindow_data() {}
void TestX11Keys::pasteKeysArriveAtTheFocusedWindow() { QSKIP(qPrintable(skipReason())); }

#endif

// The X tests run on a private Xvfb started here, before the application object, unless
// QUIPKEEPER_TEST_NO_X is set: that run stays on the platform it was given (offscreen) and
// checks that everything reports "not available" there.
int main(int argc, char **argv)
{
    // The server object lives until qExec returns, so it outlasts every test and the application
    // object.
    XvfbServer xvfb;
    const QString whyNoX = xvfb.startForTests();
    QGuiApplication app(argc, argv);
    TestX11Keys test(whyNoX);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_keys.moc"

// Xlib last: its macros (KeyPress, None, Bool) would clash with Qt's names above.
#ifdef QUIPKEEPER_HAVE_X11
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
// Opens a separate Xlib connection for each call. Every key is pressed in order, then released in
// reverse, so Ctrl, Alt, K become Ctrl down, Alt down, K down, K up, Alt up, Ctrl up.
bool typeOnDisplay(const QByteArray &displayName, const QList<quint32> &keysyms)
{
    Display *display = XOpenDisplay(displayName.constData());
    if (!display)
        return false;
    bool ok = true;
    for (const quint32 keysym : keysyms) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        // Once a keysym has no keycode or a press fails, ok stays false and later keys are not
        // pressed, but the release loop below still runs for every key.
        ok = ok && code != 0 && XTestFakeKeyEvent(display, code, True, CurrentTime);
    }
    for (auto it = keysyms.crbegin(); it != keysyms.crend(); ++it)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *it), False, CurrentTime);
    // Waits until the server has processed the faked events before closing, so they take effect
    // before the caller waits for their results.
    XSync(display, False);
    XCloseDisplay(display);
    return ok;
}
} // namespace
#else
namespace {
// Without X11 typing always fails, so any test that types fails instead of passing silently.
bool typeOnDisplay(const QByteArray &, const QList<quint32> &)
{
    return false;
}
} // namespace
#endif
