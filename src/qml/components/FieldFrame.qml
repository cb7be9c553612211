import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The background of the text fields: a white box with 12-unit corners and a light 1-unit
// outline (primary and 2 units while focused, the error colour while in error), with the error
// text under the box. The field reserves errorSpace at its bottom for that text.
Item {
    id: frame

    required property Item field
    property string errorText
    readonly property real errorSpace: errorText === "" ? 0 : errorLabel.implicitHeight + 4

    Rectangle {
        width: parent.width
        height: parent.height - frame.errorSpace
        radius: Theme.fieldRadius
        color: Theme.surfaceContainerLowest
        border.width: frame.field.activeFocus ? 2 : 1
        border.color: frame.errorText !== "" ? Theme.error
                    : frame.field.activeFocus ? Theme.primary : Theme.fieldOutline
        opacity: frame.field.enabled ? 1 : Theme.disabledOpacity
    }

    Label {
        id: errorLabel
        objectName: "errorText"
        visible: frame.errorText !== ""
        anchors.bottom: parent.bottom
        x: 16
        width: parent.width - 32
        text: frame.errorText
        color: Theme.error
        font.pixelSize: 12
        elide: Text.ElideRight
    }
}
