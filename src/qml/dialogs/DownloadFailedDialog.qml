import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// Tells that the update could not be downloaded, in English only. "OK", Enter, Escape or a click
// beside it close it.
AppDialog {
    id: dialog
    objectName: "downloadFailedDialog"

    // badStatus: the server answered with a status other than 200; else another error.
    function show(badStatus) {
        message.text = badStatus
                ? "Failed to download the update. Please try again later."
                : "An error occurred while downloading the update. Please try again later."
        open()
    }

    title: "Download Failed"
    showCancel: false
    confirmText: "OK"

    InfoLabel {
        id: message
        objectName: "downloadFailedMessage"
        width: parent.width
        wrapMode: Text.Wrap
        color: Theme.contentOnSurfaceVariant
        font.pixelSize: 14
        // The message holds the focus while the dialog is open, so Enter reaches it.
        focus: true
        Keys.onReturnPressed: dialog.accept()
        Keys.onEnterPressed: dialog.accept()
    }

}
