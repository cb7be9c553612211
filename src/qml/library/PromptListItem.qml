import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A stand-in for the prompt card: the title and the start of the content of one prompt of the
// current page. It takes the same model roles as the card.
AppCard {
    id: item

    required property string promptId
    required property string title
    required property string content
    required property var tags
    required property bool favorite
    required property var prompt

    objectName: "card-" + promptId

    Column {
        width: item.availableWidth
        spacing: 4

        InfoLabel {
            width: parent.width
            text: item.title
            font.pixelSize: 16
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        InfoLabel {
            width: parent.width
            text: item.content
            color: Theme.contentOnSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
        }
    }
}
