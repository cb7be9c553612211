import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The one screen of the window: the app bar with the menu button and the title, and the body.
Page {
    id: page

    background: Rectangle {
        color: Theme.pageBackground
    }

    // The one prompt store is created with the home page and starts loading the library.
    readonly property QtObject promptStore: PromptStore

    header: AppBar {
        title: AppLocalizations.appTitle
        titleIcon: "auto_awesome"
        leading: IconButton {
            objectName: "menuButton"
            iconName: "menu"
            onClicked: drawer.open()
        }
    }

    // The side drawer slides over the page; it is not a route.
    Drawer {
        id: drawer
        objectName: "drawer"
        width: Math.min(304, page.width * 0.8)
        edge: Qt.LeftEdge

        background: Rectangle {
            color: Theme.surfaceContainerLow
        }
    }
}
