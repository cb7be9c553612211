import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// Shown instead of the list when nothing matches: a large inbox icon and one line of text.
Column {
    objectName: "emptyState"
    spacing: 16

    Icon {
        name: "inbox"
        size: 64
        color: Theme.primary
        anchors.horizontalCenter: parent.horizontalCenter
    }

    InfoLabel {
        objectName: "emptyStateText"
        text: AppLocalizations.noPromptsYet
        color: Theme.contentOnSurfaceVariant
        font.pixelSize: 16
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, parent.parent ? parent.parent.width - 48 : implicitWidth)
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
