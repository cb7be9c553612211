import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A flat white card with 16-unit corners and the light 1-unit outline.
Pane {
    padding: 16
    Material.elevation: 0

    background: Rectangle {
        color: Theme.surfaceContainerLowest
        radius: Theme.cardRadius
        border.width: 1
        border.color: Theme.fieldOutline
    }
}
