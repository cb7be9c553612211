import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

Page {
    background: null

    // The one prompt store is created with the home page and starts loading the library.
    readonly property QtObject promptStore: PromptStore
    header: ToolBar {
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            objectName: "appTitleLabel"
            text: AppLocalizations.appTitle
        }
    }
}
