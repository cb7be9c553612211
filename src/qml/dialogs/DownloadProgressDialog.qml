import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// Shown while the update downloads: a spinning indicator and a line of text, in English only.
// The user cannot close it; the download closes it.
AppDialog {
    id: dialog
    objectName: "downloadProgressDialog"

    title: "Downloading Update"
    showCancel: false
    showConfirm: false
    closePolicy: Popup.NoAutoClose

    Row {
        width: parent.width
        spacing: 24

        BusyIndicator {
            objectName: "downloadIndicator"
            running: dialog.visible
            Accessible.name: dialog.title
        }

        InfoLabel {
            objectName: "downloadMessage"
            width: parent.width - 72
            anchors.verticalCenter: parent.verticalCenter
            text: "Please wait while the update is being downloaded..."
            wrapMode: Text.Wrap
            color: Theme.contentOnSurfaceVariant
            font.pixelSize: 14
        }
    }
}
