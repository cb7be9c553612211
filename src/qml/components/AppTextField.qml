import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A single-line text field: filled white, 12-unit corners, light outline. Set errorText to show
// a validation message under it.
TextField {
    id: field

    property string errorText

    implicitHeight: 48 + frame.errorSpace
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: frame.errorSpace
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.contentOnSurface
    placeholderTextColor: Theme.contentOnSurfaceVariant
    selectionColor: Theme.primaryContainer
    selectedTextColor: Theme.contentOnPrimaryContainer
    font.pixelSize: 16

    background: FieldFrame {
        id: frame
        field: field
        errorText: field.errorText
    }
}
