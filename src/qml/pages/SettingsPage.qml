import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The settings page: for now only its heading.
Item {
    objectName: "settingsPage"

    InfoLabel {
        objectName: "settingsHeading"
        x: 24
        y: 16
        text: AppLocalizations.settingsTitle
        font.pixelSize: 22
        font.weight: Font.Medium
    }
}
