pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// The home page's side drawer: a header band with the application title and one entry per
// page, the current one marked. It is not a route.
Drawer {
    id: drawer

    property int currentPage
    signal chosen(int appPage)

    edge: Qt.LeftEdge

    background: Rectangle {
        color: Theme.surfaceContainerLow
    }

    onOpened: entries.itemAt(drawer.currentPage).forceActiveFocus(Qt.TabFocusReason)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "drawerHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            color: Theme.secondary

            InfoLabel {
                objectName: "drawerTitle"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                text: AppLocalizations.appTitle
                color: "white"
                font.pixelSize: 24
                elide: Text.ElideRight
            }
        }

        Item { Layout.preferredHeight: 8 }

        Repeater {
            id: entries
            model: [
                {icon: "library_books", page: HomePage.AppPage.PromptLibrary, name: "libraryEntry"},
                {icon: "settings", page: HomePage.AppPage.Settings, name: "settingsEntry"}
            ]

            ItemDelegate {
                id: entry
                required property var modelData
                objectName: modelData.name
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                implicitHeight: 56
                highlighted: drawer.currentPage === modelData.page
                text: modelData.page === HomePage.AppPage.PromptLibrary
                      ? AppLocalizations.promptLibraryTitle : AppLocalizations.settingsTitle
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.selectable: true
                Accessible.selected: highlighted
                onClicked: drawer.chosen(modelData.page)

                background: Rectangle {
                    radius: height / 2
                    color: entry.highlighted ? Theme.secondaryContainer : "transparent"

                    StateLayer {
                        host: entry
                        tint: Theme.contentOnSurface
                    }
                }

                contentItem: RowLayout {
                    spacing: 12

                    Icon {
                        name: entry.modelData.icon
                        color: entry.highlighted ? Theme.contentOnSecondaryContainer
                                                 : Theme.contentOnSurfaceVariant
                    }

                    Label {
                        Layout.fillWidth: true
                        text: entry.text
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: entry.highlighted ? Theme.contentOnSecondaryContainer
                                                 : Theme.contentOnSurfaceVariant
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
