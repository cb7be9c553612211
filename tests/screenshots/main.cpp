// Loads the app's window (Main.qml with the app's QML module) on the current home, runs each
// case of the table below on it and saves one PNG per case: <out>/<case>-<language>.png.
// scripts/screenshots runs it under xvfb-run on a temporary home with a sample library.
//
// A case is a name and a JS snippet evaluated in Main.qml's context (its imports: Dialogs,
// PromptActions, PromptStore …) with `Shots.find(objectName)` to reach any item of the window,
// dialogs included. Cases run in order on one window; a case leaves the window as the next
// one expects it. To add a screen, add a row. The third argument "update" runs the update
// cases instead.
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <span>

Q_IMPORT_QML_PLUGIN(QuipkeeperPlugin)

namespace {

struct Case
{
    const char *name;
    const char *script;
};

const Case cases[] = {
    {"library", ""},
    {"drawer", "Shots.find('drawer').open()"},
    {"paste-dialog",
     "Shots.find('drawer').close();"
     "Dialogs.askPaste(function(text) {});"
     "Shots.find('pasteField').text = '[{\"id\": \"3f2b8c1e\", \"title\": \"Weekly report\", "
     "\"content\": \"Summarise {notes} for {audience}\", \"tags\": [\"work\"]}]'"},
    {"card-menu", "Shots.find('pasteDialog').close(); Shots.find('moreButton').clicked()"},
    {"editor-edit", "Shots.find('cardMenu').close(); Shots.find('editItem').triggered()"},
    {"fill-in-error",
     "Shots.find('editorDialog').close(); Shots.find('replaceAndCopyButton').clicked();"
     "Shots.find('variableField-notes').text = 'the release notes';"
     "Shots.find('fillVariablesDialog').generate()"},
    {"editor-new-invalid",
     "Shots.find('fillVariablesDialog').close(); Dialogs.askEditor(null, function(p) {});"
     "Shots.find('editorDialog').confirm()"},
    {"delete-confirm", "Shots.find('editorDialog').close(); Shots.find('deleteItem').triggered()"},
    {"empty",
     "Shots.find('confirmDialog').close(); PromptActions.importJson('[]', function() {})"},
    {"settings", "Shots.find('settingsEntry').clicked()"},
};

// With "update": a build whose download address carries a newer version than its own, on a
// loopback server that stalls after the headers (scripts/screenshots starts it). The start-up
// check opens the upgrade dialog; "Upgrade" shows the download's progress dialog.
const Case updateCases[] = {
    {"upgrade-dialog", ""},
    {"download-progress", "Shots.find('upgradeDialog').accept()"},
};

// Finds an item of the window by objectName, popups (the overlay) included.
class Shots : public QObject
{
    Q_OBJECT

public:
    explicit Shots(QQuickWindow *window) : m_window(window) {}

    Q_INVOKABLE QObject *find(const QString &name) const
    {
        return findIn(m_window->contentItem(), name);
    }

private:
    static QObject *findIn(QObject *object, const QString &name)
    {
        if (object->objectName() == name)
            return object;
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems()) {
                if (QObject *found = findIn(child, name))
                    return found;
            }
        }
        for (QObject *child : object->children()) {
            if (QObject *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickWindow *m_window;
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quipkeeper"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList args = app.arguments();
    if (args.size() != 3 && !(args.size() == 4 && args.at(3) == QLatin1String("update"))) {
        std::fprintf(stderr, "usage: qk-screenshots OUT_DIR LANGUAGE [update]\n");
        return 2;
    }
    const bool update = args.size() == 4;
    const QString outDir = args.at(1);
    const QString language = args.at(2);
    QDir().mkpath(outDir);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Quipkeeper/Main.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    Shots shots(window);
    engine.rootContext()->setContextProperty(QStringLiteral("Shots"), &shots);
    wait(1500); // the library loads beside the first frame

    int failures = 0;
    const auto table = update ? std::span<const Case>(updateCases) : std::span<const Case>(cases);
    for (const Case &shot : table) {
        QQmlExpression expression(qmlContext(window), window, QString::fromUtf8(shot.script));
        expression.evaluate();
        if (expression.hasError()) {
            std::fprintf(stderr, "%s: %s\n", shot.name, qPrintable(expression.error().toString()));
            ++failures;
            continue;
        }
        wait(900); // animations
        const QString path = QStringLiteral("%1/%2-%3.png").arg(outDir, QString::fromUtf8(shot.name), language);
        if (!window->grabWindow().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }
    return failures == 0 ? 0 : 1;
}

#include "main.moc"
