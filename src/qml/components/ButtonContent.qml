import QtQuick
import QtQuick.Templates as T
import Quipkeeper

// The inside of the pill buttons: an optional icon and the label, centred.
Item {
    id: content

    required property T.AbstractButton button
    property string iconName
    property color color

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: button.enabled ? 1 : Theme.disabledOpacity

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Icon {
            visible: content.iconName !== ""
            name: content.iconName
            size: 18
            color: content.color
            anchors.verticalCenter: parent.verticalCenter
        }

        Text {
            text: content.button.text
            font: content.button.font
            color: content.color
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
