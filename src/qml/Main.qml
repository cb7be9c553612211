import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

ApplicationWindow {
    id: window
    width: 1100
    height: 760
    minimumWidth: 480
    minimumHeight: 400
    visible: true
    title: "Quipkeeper"
    color: Theme.pageBackground

    // The language choice is created with the window and loads without waiting; the texts
    // follow it through AppLocalizations.
    readonly property LocaleStore localeStore: LocaleStore

    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.pageBackground
    Material.foreground: Theme.contentOnSurface

    HomePage {
        anchors.fill: parent
    }

    MessageBar {
        id: messageBar
    }

    // Size, position and maximised state come back as they were left.
    WindowGeometry {
        window: window
    }

    // The home page is the window's first route.
    Component.onCompleted: NavigationTracker.pushed("/", NavigationTracker.Page)
}
