import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The multi-line text field: the look of AppTextField for longer texts. It grows with its text
// between minimumLines and maximumLines and scrolls beyond that.
ScrollView {
    id: view

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias textArea: area
    property string errorText
    property int minimumLines: 3
    property int maximumLines: 10

    readonly property real lineHeight: area.font.pixelSize * 1.5
    implicitHeight: Math.min(Math.max(area.implicitHeight,
                                      minimumLines * lineHeight + area.topPadding + area.bottomPadding),
                             maximumLines * lineHeight + area.topPadding + area.bottomPadding)
    implicitWidth: 280
    clip: true

    TextArea {
        id: area
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12 + frame.errorSpace
        wrapMode: TextEdit.Wrap
        color: Theme.contentOnSurface
        placeholderTextColor: Theme.contentOnSurfaceVariant
        selectionColor: Theme.primaryContainer
        selectedTextColor: Theme.contentOnPrimaryContainer
        font.pixelSize: 16

        background: FieldFrame {
            id: frame
            field: area
            errorText: view.errorText
        }
    }
}
