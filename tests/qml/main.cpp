#include "temp_home.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoreApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    TempHome m_home; // the screens' preferences and files stay in the test's own folder
};

QUICK_TEST_MAIN_WITH_SETUP(quipkeeper_qml, Setup)

#include "main.moc"
