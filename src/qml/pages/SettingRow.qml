import QtQuick
import QtQuick.Layouts
import Quipkeeper

// One row of the settings card: the label at the start, the row's controls at the end.
Item {
    id: row

    property string label
    // The controls, laid out side by side with small gaps.
    default property alias controls: controlRow.data

    implicitHeight: Math.max(64, layout.implicitHeight + 16)
    implicitWidth: layout.implicitWidth + 40

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 16

        InfoLabel {
            objectName: "rowLabel"
            text: row.label
            font.pixelSize: 16
            font.weight: Font.Medium
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Row {
            id: controlRow
            spacing: 8
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
        }
    }
}
