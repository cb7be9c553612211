import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A secondary action: a pill with an outline, label in mixed case and the primary colour,
// optionally with a leading icon.
Button {
    id: control

    property string iconName

    implicitHeight: 40
    leftPadding: iconName === "" ? 24 : 16
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    font.capitalization: Font.MixedCase
    font.weight: Font.Medium
    font.pixelSize: 14

    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: ButtonContent {
        button: control
        iconName: control.iconName
        color: Theme.primary
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: control.enabled ? Theme.outline : Theme.outlineVariant

        StateLayer {
            host: control
            tint: Theme.primary
        }
    }
}
