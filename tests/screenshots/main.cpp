// Loads the app's window (Main.qml with the app's QML module) on the current home, runs each
// case of the table below on it and saves one PNG per case: <out>/<case>-<language>.png.
// scripts/screenshots runs it under xvfb-run on a temporary home with a sample library.
//
// A case is a name and a JS snippet evaluated in Main.qml's context (its imports: Dialogs,
// PromptActions, Library, WindowView …) with `Items.find(objectName)` to reach any item of the window,
// dialogs included. Cases run in order on one window; a case leaves the window as the next
// one expects it. To add a screen, add a row. The third argument "update" runs the update
// cases instead.
#include "app_window.h"
#include "item_finder.h"
#include "picker_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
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
    {"drawer", "Items.find('drawer').open()"},
    {"paste-dialog",
     "Items.find('drawer').close();"
     "Dialogs.askPaste(function(text) {});"
     "Items.find('pasteField').text = '[{\"id\": \"3f2b8c1e\", \"title\": \"Weekly report\", "
     "\"content\": \"Summarise {notes} for {audience}\", \"tags\": [\"work\"]}]'"},
    {"card-menu", "Items.find('pasteDialog').close(); Items.find('moreButton').clicked()"},
    {"editor-edit", "Items.find('cardMenu').close(); Items.find('editItem').triggered()"},
    {"fill-in-error",
     "Items.find('editorDialog').close(); Items.find('replaceAndCopyButton').clicked();"
     "Items.find('variableField-notes').text = 'the release notes';"
     "Items.find('fillVariablesDialog').generate()"},
    {"editor-new-invalid",
     "Items.find('fillVariablesDialog').close(); Dialogs.askEditor(null, function(p) {});"
     "Items.find('editorDialog').confirm()"},
    {"delete-confirm", "Items.find('editorDialog').close(); Items.find('deleteItem').triggered()"},
    {"empty",
     "Items.find('confirmDialog').close(); PromptActions.importJson('[]', function() {})"},
    {"settings", "Items.find('settingsEntry').clicked()"},
};

// With "update": a build whose download address carries a newer version than its own, on a
// loopback server that stalls after the headers (scripts/screenshots starts it). The start-up
// check opens the upgrade dialog; "Upgrade" shows the download's progress dialog.
const Case updateCases[] = {
    {"upgrade-dialog", ""},
    {"download-progress", "Items.find('upgradeDialog').accept()"},
};

const Case pickerCases[] = {
    {"picker", ""},
    {"picker-search", "searchField.text = 'review'; pickerModel.query = 'review'"},
    {"picker-fill", "searchField.text = 'weekly'; pickerModel.query = 'weekly'; picker.choose()"},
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
    QQuickWindow *window = AppWindow::load(engine);
    if (!window)
        return 1;
    ItemFinder items(window);
    engine.rootContext()->setContextProperty(QStringLiteral("Items"), &items);
    wait(1500); // the library loads beside the first frame

    int failures = 0;
    const auto shoot = [&](QQuickWindow *target, std::span<const Case> table) {
        for (const Case &shot : table) {
            QQmlExpression expression(qmlContext(target), target, QString::fromUtf8(shot.script));
            expression.evaluate();
            if (expression.hasError()) {
                std::fprintf(stderr, "%s: %s\n", shot.name, qPrintable(expression.error().toString()));
                ++failures;
                continue;
            }
            wait(900); // animations
            const QString path = QStringLiteral("%1/%2-%3.png").arg(outDir, QString::fromUtf8(shot.name), language);
            if (!target->grabWindow().save(path)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
                ++failures;
            } else {
                std::printf("%s\n", qPrintable(path));
            }
        }
    };
    if (update) {
        shoot(window, updateCases);
    } else {
        // The picker is pictured over the sample library, before a case empties it.
        const std::span<const Case> all(cases);
        shoot(window, all.first(1));
        PickerWindow picker(&engine);
        if (picker.show()) {
            shoot(picker.window(), pickerCases);
            picker.window()->hide();
        } else {
            ++failures;
        }
        shoot(window, all.subspan(1));
    }
    return failures == 0 ? 0 : 1;
}

