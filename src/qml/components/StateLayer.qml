import QtQuick
import Quipkeeper

// The Material 3 state layer: a faint tint of the content colour over a control that is
// hovered, focused or pressed, and a ring in the primary colour around it while it has the
// keyboard focus. Place it inside the control's background.
Item {
    id: layer

    required property Item host
    property color tint: Theme.contentOnSurface
    readonly property real radius: parent ? parent.radius : 0

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        radius: layer.radius
        color: layer.tint
        opacity: !layer.host.enabled ? 0
               : layer.host.pressed ? Theme.pressedOpacity
               : layer.host.hovered || layer.host.visualFocus ? Theme.hoverOpacity : 0
    }

    FocusRing {
        host: layer.host
        cornerRadius: layer.radius
    }
}
