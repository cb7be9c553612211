import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The quietest action, as in dialog button rows: a label in the primary colour on a pill that
// shows only when hovered or pressed.
Button {
    id: control

    property string iconName

    implicitHeight: 40
    leftPadding: 12
    rightPadding: 12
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
        implicitWidth: 48
        implicitHeight: 40
        radius: height / 2
        color: "transparent"

        StateLayer {
            host: control
            tint: Theme.primary
        }
    }
}
