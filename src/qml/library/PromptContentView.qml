import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A prompt's whole content in a lightly tinted box: read-only, selectable with the mouse, with
// the usual context menu (Copy, Select all) on a right click or the menu key.
Rectangle {
    id: box

    property alias text: textView.text

    implicitHeight: textView.implicitHeight + 24
    radius: 12
    color: Theme.surfaceContainerLow

    TextEdit {
        id: textView
        objectName: "contentText"
        x: 12
        y: 12
        width: box.width - 24
        readOnly: true
        selectByMouse: true
        persistentSelection: true
        activeFocusOnTab: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: Theme.contentOnSurface
        selectionColor: Theme.primaryContainer
        selectedTextColor: Theme.contentOnPrimaryContainer
        font.pixelSize: 14

        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.readOnly: true

        Keys.onMenuPressed: contextMenu.popup(textView, 0, textView.cursorRectangle.y)

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (eventPoint) => contextMenu.popup(textView, eventPoint.position.x,
                                                        eventPoint.position.y)
        }
    }

    AppMenu {
        id: contextMenu
        objectName: "contentMenu"

        MenuItem {
            objectName: "contentCopyItem"
            text: AppLocalizations.copyAction
            enabled: textView.selectedText !== ""
            onTriggered: textView.copy()
        }
        MenuItem {
            objectName: "contentSelectAllItem"
            text: AppLocalizations.selectAllAction
            onTriggered: textView.selectAll()
        }
    }
}
