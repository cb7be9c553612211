#include "services/logging_service.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUIPKEEPER_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    LoggingService::instance().init();
    LoggingService::instance().info(QStringLiteral("Application started"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Quipkeeper/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
