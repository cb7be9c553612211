import QtQuick
import Quipkeeper

// The Material 3 state layer: a faint tint of the content colour over a control that is
// hovered, focused or pressed. Place it inside the control's background.
Rectangle {
    required property Item host
    property color tint: Theme.contentOnSurface

    anchors.fill: parent
    radius: parent.radius
    color: tint
    opacity: !host.enabled ? 0
           : host.pressed ? Theme.pressedOpacity
           : host.hovered || host.visualFocus ? Theme.hoverOpacity : 0
}
