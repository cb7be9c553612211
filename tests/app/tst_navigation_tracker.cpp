#include "navigation_tracker.h"
#include "services/logging_service.h"
#include "temp_home.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

class TestNavigationTracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void routeName_data();
    void routeName();
    void openingAndClosingLogsOneTextPerKind_data();
    void openingAndClosingLogsOneTextPerKind();

private:
    QStringList logLines() const;

    TempHome m_home; // the shared logging service writes below this home
};

void TestNavigationTracker::initTestCase()
{
    QQuickStyle::setStyle("Material");
    LoggingService::instance().init();
    QVERIFY(LoggingService::instance().isInitialized());
}

QStringList TestNavigationTracker::logLines() const
{
    QFile file(LoggingService::instance().logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        lines.append(line.mid(22)); // without the time stamp
    return lines;
}

void TestNavigationTracker::routeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<NavigationTracker::RouteKind>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("home page") << "/" << NavigationTracker::Page << "/";
    QTest::newRow("named dialog") << "editor" << NavigationTracker::Dialog << "editor";
    QTest::newRow("unnamed page") << "" << NavigationTracker::Page << "PageRoute";
    QTest::newRow("unnamed dialog") << "" << NavigationTracker::Dialog << "DialogRoute";
    QTest::newRow("unnamed menu") << "" << NavigationTracker::Menu << "PopupMenuRoute";
}

void TestNavigationTracker::routeName()
{
    QFETCH(QString, name);
    QFETCH(NavigationTracker::RouteKind, kind);
    QFETCH(QString, expected);
    QCOMPARE(NavigationTracker::routeName(name, kind), expected);
}

void TestNavigationTracker::openingAndClosingLogsOneTextPerKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("route");

    QTest::newRow("dialog") << "AppDialog" << "DialogRoute";
    QTest::newRow("menu") << "AppMenu" << "PopupMenuRoute";
}

// The real components in a real window: each opening and closing writes one line, and the
// observers hear the same text.
void TestNavigationTracker::openingAndClosingLogsOneTextPerKind()
{
    QFETCH(QString, type);
    QFETCH(QString, route);

    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Quipkeeper\n"
                                     "ApplicationWindow { width: 400; height: 300; visible: true\n"
                                     "  property QtObject popup: %1 {} }")
                          .arg(type)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    auto *popup = window->property("popup").value<QObject *>();
    QVERIFY(popup);

    QSignalSpy pushed(NavigationTracker::instance(), &NavigationTracker::routePushed);
    QSignalSpy popped(NavigationTracker::instance(), &NavigationTracker::routePopped);
    const qsizetype before = logLines().size();

    QMetaObject::invokeMethod(popup, "open");
    QTRY_VERIFY(popup->property("opened").toBool());
    QMetaObject::invokeMethod(popup, "close");
    QTRY_VERIFY(!popup->property("visible").toBool());

    QCOMPARE(logLines().mid(before), (QStringList{"INFO: Navigated to " + route,
                                                  "INFO: Popped from " + route}));
    QCOMPARE(pushed.size(), 1);
    QCOMPARE(pushed.first().first().toString(), route);
    QCOMPARE(popped.size(), 1);
    QCOMPARE(popped.first().first().toString(), route);
}

QTEST_MAIN(TestNavigationTracker)
#include "tst_navigation_tracker.moc"
