import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// Announces a newer version: "Later" or "Upgrade". Only the two buttons close it (no Escape, no
// click beside it); Enter chooses "Upgrade". Its texts are taken from the catalogue when it
// opens and stay as they are while it is open.
AppDialog {
    id: dialog
    objectName: "upgradeDialog"

    property string version

    // Opens the dialog for a version, in the window's current language.
    function ask(newVersion) {
        version = newVersion
        title = AppLocalizations.newVersionTitle
        message.text = AppLocalizations.newVersionMessage(newVersion)
        cancelText = AppLocalizations.upgradeLater
        confirmText = AppLocalizations.upgradeNow
        open()
    }

    confirmFilled: true
    closePolicy: Popup.NoAutoClose

    InfoLabel {
        id: message
        objectName: "upgradeMessage"
        width: parent.width
        wrapMode: Text.Wrap
        color: Theme.contentOnSurfaceVariant
        font.pixelSize: 14
        // The message holds the focus while the dialog is open, so Enter reaches it.
        focus: true
        Keys.onReturnPressed: dialog.accept()
        Keys.onEnterPressed: dialog.accept()
    }


    onAccepted: {
        Analytics.capture("upgrade_now_selected", { version: dialog.version })
        Updates.upgradeNow()
    }
    onRejected: Analytics.capture("upgrade_later_selected", { version: dialog.version })
}
