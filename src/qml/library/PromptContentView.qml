import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A prompt's whole content in a lightly tinted box: read-only, selectable with the mouse, with
// the usual context menu (Copy, Select all) on a right click or the menu key.
//
// A very long content (a megabyte takes about a second to lay out in one text item) is shown
// as consecutive blocks of TextBlocks.split, each made and laid out in a step of its own, so
// the window keeps responding while the card grows; a selection then stays within one block.
Rectangle {
    id: box

    property string text
    // True once every block is laid out.
    readonly property bool complete: blockModel.count === _blockCount

    property var _blocks: []
    property int _blockCount: 0

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.surfaceContainerLow

    onTextChanged: _start()
    Component.onCompleted: _start()

    // The first block at once, the others one per timer tick, so frames are drawn in between.
    function _start() {
        feeder.stop()
        blockModel.clear()
        _blocks = TextBlocks.split(text)
        _blockCount = _blocks.length
        blockModel.append({block: _blocks[0]})
        feeder.running = _blockCount > 1
    }

    ListModel {
        id: blockModel
    }

    Timer {
        id: feeder
        interval: 1
        repeat: true
        onTriggered: {
            blockModel.append({block: box._blocks[blockModel.count]})
            if (blockModel.count >= box._blockCount)
                stop()
        }
    }

    Column {
        id: column
        x: 12
        y: 12
        width: box.width - 24

        Repeater {
            model: blockModel

            TextEdit {
                required property string block
                objectName: "contentText"
                width: column.width
                text: block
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

                Keys.onMenuPressed: box.showMenu(this, 0, cursorRectangle.y)

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: (eventPoint) => box.showMenu(parent, eventPoint.position.x,
                                                           eventPoint.position.y)
                }
            }
        }
    }

    // Text items have no keyboard-only focus state: the ring marks any focus in the content.
    FocusRing {
        cornerRadius: box.radius
        visible: box.Window.activeFocusItem !== null && box.Window.activeFocusItem.parent === column
    }

    function showMenu(textItem, x, y) {
        contextMenu.textItem = textItem
        contextMenu.popup(textItem, x, y)
    }

    AppMenu {
        id: contextMenu
        objectName: "contentMenu"

        property TextEdit textItem: null

        MenuItem {
            objectName: "contentCopyItem"
            text: AppLocalizations.copyAction
            enabled: contextMenu.textItem !== null && contextMenu.textItem.selectedText !== ""
            onTriggered: contextMenu.textItem.copy()
        }
        MenuItem {
            objectName: "contentSelectAllItem"
            text: AppLocalizations.selectAllAction
            onTriggered: contextMenu.textItem.selectAll()
        }
    }
}
