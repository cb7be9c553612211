#include "models/prompt_draft.h"
#include "store/prompt_store.h"
#include "temp_home.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlContext>

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

// What the screen tests need beyond the app's own types: `TestSupport` in every test file.
class TestSupport : public QObject
{
    Q_OBJECT

public:
    // A new Prompt value, as the editor's form gives it.
    Q_INVOKABLE QVariant makePrompt(const QString &title, const QString &content,
                                    const QString &tags) const
    {
        return QVariant::fromValue(PromptDraft(title, content, tags).toNewPrompt());
    }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    // Puts a file where the export folder's parent would be, so no export file can be written.
    Q_INVOKABLE void blockExports(bool blocked) const
    {
        const QString parent = QFileInfo(PromptStore::defaultExportFolder()).path();
        QFile::remove(parent);
        QDir(parent).removeRecursively();
        if (blocked) {
            QFile file(parent);
            if (file.open(QIODevice::WriteOnly))
                file.write("in the way");
        }
    }
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoreApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("TestSupport"), &m_support);
    }

private:
    TempHome m_home; // the screens' preferences and files stay in the test's own folder
    TestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(quipkeeper_qml, Setup)

#include "main.moc"
