import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

Page {
    background: null
    header: ToolBar {
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            objectName: "appTitleLabel"
            text: AppLocalizations.appTitle
        }
    }
}
