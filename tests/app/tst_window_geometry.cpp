// The window's size, position and maximised state: fitting a saved geometry onto the screens,
// reading the preferences, and the round trip through the real app and its preferences file.
#include "app_process.h"
#include "temp_home.h"
#include "window_geometry.h"

#include <QtTest>

// Covers three layers of window geometry. WindowGeometry::fitted is checked as a pure function of
// a saved rectangle, the screen rectangles and a minimum size. WindowGeometry::read is checked
// against an INI file written with chosen strings. The real app is started offscreen on a prepared
// preferences file, quit, and the geometry it left in that file is compared. Each test reads its
// inputs and expected result from a data table.
class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
    void read_data();
    void read();
    void roundTripThroughTheApp_data();
    void roundTripThroughTheApp();
};

void TestWindowGeometry::fitted_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");

    const QRect laptop(0, 0, 1920, 1080);
    const QRect leftMonitor(-2560, 0, 2560, 1440);
    QTest::newRow("inside stays") << QRect(100, 80, 1100, 760) << QList{laptop} << QRect(100, 80, 1100, 760);
    // 1500+1100 passes the 1920-wide screen, so x becomes 1920-1100=820. Likewise 500+760 passes
    // 1080, so y becomes 1080-760=320, and the size is kept.
    QTest::newRow("off the right edge") << QRect(1500, 500, 1100, 760) << QList{laptop}
                                        << QRect(820, 320, 1100, 760);
    // With only the laptop left, x=-2000 is pulled to the screen's left edge at 0, while y=200
    // already fits.
    QTest::newRow("monitor unplugged") << QRect(-2000, 200, 1100, 760) << QList{laptop}
                                       << QRect(0, 200, 1100, 760);
    // Clamped on both axes onto the laptop: x to 1920-800=1120 and y to 0.
    QTest::newRow("far away") << QRect(90000, -90000, 800, 600) << QList{laptop} << QRect(1120, 0, 800, 600);
    // A rectangle bigger than the screen is shrunk to the whole screen, not only moved.
    QTest::newRow("larger than the screen") << QRect(-50, -50, 4000, 3000) << QList{laptop} << laptop;
    QTest::newRow("on the second monitor") << QRect(-2000, 100, 1100, 760) << QList{laptop, leftMonitor}
                                           << QRect(-2000, 100, 1100, 760);
    // The rectangle spans -900..200, which is 900 pixels on the left monitor and 200 on the
    // laptop. It is pushed wholly onto the left monitor, ending at 0, so x=-1100.
    QTest::newRow("across two, most on the left") << QRect(-900, 100, 1100, 760)
                                                  << QList{laptop, leftMonitor}
                                                  << QRect(-1100, 100, 1100, 760);
    // Too small a rectangle grows to the 480x400 minimum and keeps its top-left corner.
    QTest::newRow("below the minimum") << QRect(10, 10, 100, 50) << QList{laptop} << QRect(10, 10, 480, 400);
    // The minimum wins over a 320x240 screen, so the result is larger than the screen.
    QTest::newRow("screen below the minimum") << QRect(0, 0, 900, 900) << QList{QRect(0, 0, 320, 240)}
                                              << QRect(0, 0, 480, 400);
}

void TestWindowGeometry::fitted()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    // 480x400 is the minimum size that every row of the table assumes.
    QCOMPARE(WindowGeometry::fitted(saved, screens, QSize(480, 400)), expected);
}

void TestWindowGeometry::read_data()
{
    QTest::addColumn<QStringList>("values"); // x, y, width, height, maximized
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("maximized");

    QTest::newRow("plain") << QStringList{"10", "20", "800", "600", "false"} << true
                           << QRect(10, 20, 800, 600) << false;
    QTest::newRow("maximized") << QStringList{"-1900", "0", "800", "600", "true"} << true
                               << QRect(-1900, 0, 800, 600) << true;
    // An unreadable maximised flag does not spoil the geometry; it counts as not maximised.
    QTest::newRow("maximized garbage means no") << QStringList{"10", "20", "800", "600", "yes!"} << true
                                                << QRect(10, 20, 800, 600) << false;
    // Every value is empty, so no key is written at all and the read finds nothing to use.
    QTest::newRow("missing") << QStringList{"", "", "", "", ""} << false << QRect() << false;
    QTest::newRow("text") << QStringList{"10", "abc", "800", "600", "false"} << false << QRect() << false;
    QTest::newRow("fraction") << QStringList{"10", "20", "800.5", "600", "false"} << false << QRect() << false;
    QTest::newRow("zero size") << QStringList{"10", "20", "0", "600", "false"} << false << QRect() << false;
    QTest::newRow("negative size") << QStringList{"10", "20", "800", "-600", "false"} << false << QRect() << false;
    // 99999999999 does not fit in an int, so the whole entry is rejected rather than truncated.
    QTest::newRow("huge") << QStringList{"10", "20", "99999999999", "600", "false"} << false << QRect() << false;
    // A coordinate of 2000000 is rejected even though the size is fine.
    QTest::newRow("far coordinates") << QStringList{"2000000", "20", "800", "600", "false"} << false
                                     << QRect() << false;
}

void TestWindowGeometry::read()
{
    QFETCH(QStringList, values);
    QFETCH(bool, usable);
    QFETCH(QRect, rect);
    QFETCH(bool, maximized);

    QTemporaryDir dir;
    const QString path = dir.filePath("Quipkeeper.conf");
    {
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys{"x", "y", "width", "height", "maximized"};
        for (int i = 0; i < keys.size(); ++i) {
            // Empty strings leave their key unwritten, so a row can test absent keys as well as
            // bad values.
            if (!values.at(i).isEmpty())
                settings.setValue("window/" + keys.at(i), values.at(i));
        }
    }
    QSettings settings(path, QSettings::IniFormat);
    const std::optional<WindowGeometry::Saved> saved = WindowGeometry::read(settings);
    QCOMPARE(saved.has_value(), usable);
    if (saved) {
        QCOMPARE(saved->normal, rect);
        QCOMPARE(saved->maximized, maximized);
    }
}

void TestWindowGeometry::roundTripThroughTheApp_data()
{
    QTest::addColumn<QVariantList>("stored"); // x, y, width, height, maximized; empty: none
    QTest::addColumn<QRect>("expected");      // null: any size that fits the screen
    QTest::addColumn<bool>("maximized");

    // The offscreen platform has one 800x800 screen.
    QTest::newRow("first start") << QVariantList{} << QRect() << false;
    // These values fit the single 800x800 screen, so they come back unchanged.
    QTest::newRow("as it was left") << QVariantList{30, 40, 640, 480, false} << QRect(30, 40, 640, 480)
                                    << false;
    QTest::newRow("maximized keeps its normal size") << QVariantList{30, 40, 640, 480, true}
                                                     << QRect(30, 40, 640, 480) << true;
    // On the single 800x800 screen, x is moved to 800-640=160 and y to 800-480=320.
    QTest::newRow("off-screen") << QVariantList{5000, 5000, 640, 480, false} << QRect(160, 320, 640, 480)
                                << false;
    // Strings that cannot be read as numbers are expected to behave like a first start, where the
    // expected rectangle is null.
    QTest::newRow("garbage") << QVariantList{"left", "top", "wide", "tall", "maybe"} << QRect() << false;
}

void TestWindowGeometry::roundTripThroughTheApp()
{
    QFETCH(QVariantList, stored);
    QFETCH(QRect, expected);
    QFETCH(bool, maximized);

    TempHome home;
    const QString preferences = home.path() + "/.config/Quipkeeper/Quipkeeper.conf";
    const QStringList keys{"window/x", "window/y", "window/width", "window/height", "window/maximized"};
    {
        QSettings settings(preferences, QSettings::IniFormat);
        // An unrelated key, checked again after the app quits, shows that saving the window keys
        // leaves the other preferences in place.
        settings.setValue("i18n.locale", "zh");
        // An empty row writes no window keys, which gives the first-start case.
        for (int i = 0; i < stored.size(); ++i)
            settings.setValue(keys.at(i), stored.at(i));
    }

    QProcess app;
    app.setProcessEnvironment(AppProcess::environment(home));
    app.start(QUIPKEEPER_APP_PATH, {});
    // The file is read only after quit returns, so it holds what the app left there on exit.
    QTRY_VERIFY_WITH_TIMEOUT(AppProcess::windowShown(home), 30000);
    QVERIFY(AppProcess::quit(app));

    QSettings settings(preferences, QSettings::IniFormat);
    QCOMPARE(settings.value("i18n.locale").toString(), QString("zh"));
    // A missing key reads as 0 through toInt.
    const QRect saved(settings.value("window/x").toInt(), settings.value("window/y").toInt(),
                      settings.value("window/width").toInt(), settings.value("window/height").toInt());
    // With no expected rectangle, the position depends on the platform, so only overlap with the
    // screen and the size bounds are checked.
    if (expected.isNull()) {
        // The window's own size, shrunk to the screen, wherever the platform put it.
        QVERIFY2(QRect(0, 0, 800, 800).intersects(saved), qPrintable(QDebug::toString(saved)));
        QVERIFY(saved.width() >= 480 && saved.width() <= 800);
        QVERIFY(saved.height() >= 400 && saved.height() <= 800);
    } else {
        QCOMPARE(saved, expected);
    }
    QCOMPARE(settings.value("window/maximized").toBool(), maximized);
}

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
