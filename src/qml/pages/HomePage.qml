import QtQuick
import QtQuick.Controls.Material

Page {
    background: null
    header: ToolBar {
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Quipkeeper"
        }
    }
}
