import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// The flat app bar of a page: leading buttons, then the title at the start (with an optional
// icon in the primary colour before it), then the action buttons at the end.
ToolBar {
    id: bar

    property string title
    property string titleIcon
    // Items placed before the title (such as the menu button) and at the end of the bar.
    property alias leading: leadingRow.data
    property alias actions: actionsRow.data

    implicitHeight: Theme.appBarHeight
    leftPadding: 8
    rightPadding: 8
    Material.elevation: 0

    background: Rectangle {
        color: Theme.pageBackground
    }

    RowLayout {
        anchors.fill: parent
        spacing: 4

        Row {
            id: leadingRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
        }

        Row {
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 8
            Layout.fillWidth: true
            spacing: 8

            Icon {
                visible: bar.titleIcon !== ""
                name: bar.titleIcon
                color: Theme.primary
                anchors.verticalCenter: parent.verticalCenter
            }

            Label {
                objectName: "appTitleLabel"
                text: bar.title
                color: Theme.contentOnSurface
                font.pixelSize: 22
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Row {
            id: actionsRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
        }
    }
}
