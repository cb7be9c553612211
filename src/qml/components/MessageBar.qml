import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// One line of short feedback at the bottom of the window that hides itself after a few seconds.
// A new message replaces the one shown. The window holds one, fed by MessageCenter.
Rectangle {
    id: bar

    property int duration: 4000
    property string text
    readonly property bool shown: hideTimer.running

    function show(message) {
        text = message
        hideTimer.restart()
    }

    function hide() {
        hideTimer.stop()
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24
    width: Math.min(label.implicitWidth + 32, (parent ? parent.width : 600) - 48)
    height: 48
    radius: 4
    color: Theme.inverseSurface
    visible: opacity > 0
    opacity: shown ? 1 : 0
    z: 1000

    // Announced by screen readers when it appears.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text
    Accessible.ignored: !visible

    Behavior on opacity {
        NumberAnimation { duration: 150 }
    }

    Label {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: Text.AlignVCenter
        text: bar.text.replace(/\n/g, " ")
        color: Theme.inverseOnSurface
        font.pixelSize: 14
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Timer {
        id: hideTimer
        interval: bar.duration
    }

    Connections {
        target: MessageCenter
        function onMessageRequested(text) { bar.show(text) }
    }
}
