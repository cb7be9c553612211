import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A round 40-unit button showing one icon, as in app bars and on cards.
ToolButton {
    id: control

    property string iconName
    property color iconColor: Theme.contentOnSurfaceVariant

    implicitWidth: 40
    implicitHeight: 40
    padding: 8

    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: width / 2
        color: control.iconColor
        opacity: control.pressed ? Theme.pressedOpacity
                                 : control.hovered || control.visualFocus ? Theme.hoverOpacity : 0
    }

    FocusRing {
        host: control
        cornerRadius: control.width / 2
    }

    contentItem: Icon {
        name: control.iconName
        color: control.iconColor
        opacity: control.enabled ? 1 : Theme.disabledOpacity
    }

    ToolTip.visible: (hovered || visualFocus) && ToolTip.text !== ""
    // Only an icon shows, so screen readers get the tooltip's text as the button's name.
    Accessible.role: Accessible.Button
    Accessible.name: text !== "" ? text : ToolTip.text
    ToolTip.delay: 600
}
