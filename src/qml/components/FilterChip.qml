import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A selectable chip, as in filter rows: outlined when off; filled with the secondary container
// colour and led by a check mark when on. Clicking toggles `checked`.
AbstractButton {
    id: chip

    checkable: true
    implicitHeight: 32
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    leftPadding: checked ? 8 : 16
    rightPadding: 16
    font.pixelSize: 14

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    font.weight: Font.Medium

    contentItem: Item {
        Row {
            id: content
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Icon {
                visible: chip.checked
                name: "check"
                size: 18
                color: Theme.contentOnSecondaryContainer
                anchors.verticalCenter: parent.verticalCenter
            }

            OneLineLabel {
                // A very long tag would fill the bar alone; its chip stops at this width.
                width: Math.min(implicitWidth, 280)
                fullText: chip.text
                Accessible.ignored: true
                font: chip.font
                color: chip.checked ? Theme.contentOnSecondaryContainer : Theme.contentOnSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: 8
        color: chip.checked ? Theme.secondaryContainer : "transparent"
        border.width: chip.checked ? 0 : 1
        border.color: Theme.outlineVariant
        opacity: chip.enabled ? 1 : Theme.disabledOpacity

        StateLayer {
            host: chip
            tint: chip.checked ? Theme.contentOnSecondaryContainer : Theme.contentOnSurfaceVariant
        }
    }
}
