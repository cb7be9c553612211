import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The main action of a place: a pill filled with the primary colour, label in mixed case,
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
        color: control.enabled ? Theme.contentOnPrimary : Theme.contentOnSurface
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: height / 2
        color: control.enabled ? Theme.primary
                               : Qt.rgba(Theme.contentOnSurface.r, Theme.contentOnSurface.g, Theme.contentOnSurface.b, 0.12)

        StateLayer {
            host: control
            tint: Theme.contentOnPrimary
        }
    }
}
