import QtQuick
import Quipkeeper

// The keyboard focus mark: a ring in the primary colour just outside its parent, shown while
// the host control has the focus from the keyboard (not after a click).
Rectangle {
    property Item host: null
    // The corner radius of the control it surrounds.
    property real cornerRadius

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
    visible: host !== null && host.visualFocus
}
