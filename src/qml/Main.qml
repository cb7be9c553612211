import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

ApplicationWindow {
    id: window
    width: 1100
    height: 760
    visible: true
    title: "Quipkeeper"
    color: Theme.pageBackground

    // The language choice is created with the window and loads without waiting; the texts
    // follow it through AppLocalizations.
    readonly property LocaleStore localeStore: LocaleStore

    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary

    HomePage {
        anchors.fill: parent
    }

    Component.onCompleted: NavigationTracker.pushed("/")
}
