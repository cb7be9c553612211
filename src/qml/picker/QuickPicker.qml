pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// The quick picker: a small frameless window above the others, called up from anywhere on the
// desktop. Type to narrow the list (the library page's search rule, over every prompt, the most
// used first), move with Up/Down, Page Up/Down, Home/End and press Enter to copy. A prompt with
// {name} placeholders first asks for its values here (Tab between fields, Enter on the last
// copies). Escape, or another window taking the focus, hides it without a change; after a copy
// "Copied to clipboard" shows briefly and the picker hides.
Window {
    id: picker

    // Emitted once the picker has hidden after a copy (the app may then paste).
    signal copied(string promptId)

    readonly property alias model: pickerModel
    readonly property alias currentIndex: list.currentIndex
    readonly property bool filling: fillPanel.visible
    readonly property bool showingCopied: copiedNote.visible
    property string _fillingId: ""
    property string _fillingTitle: ""

    // Shows the picker with an empty query, the first prompt selected and the focus in the field.
    function open() {
        copiedNote.visible = false
        fillPanel.visible = false
        hideTimer.stop()
        searchField.text = ""
        pickerModel.query = ""
        list.currentIndex = pickerModel.count > 0 ? 0 : -1
        list.positionViewAtBeginning()
        show()
        raise()
        requestActivate()
        searchField.forceActiveFocus()
        Analytics.capture("quick_picker_opened", {prompt_count: pickerModel.count})
    }

    // Hides without a change.
    function dismiss() {
        if (!visible || copiedNote.visible)
            return
        Analytics.capture("quick_picker_dismissed", {query_length: searchField.text.length})
        fillPanel.visible = false
        hide()
    }

    function choose() {
        const row = list.currentIndex
        if (row < 0 || row >= pickerModel.count)
            return
        const id = pickerModel.idAt(row)
        const content = pickerModel.contentAt(row)
        form.begin(content)
        if (form.variables.length === 0) {
            copy(id, content)
            return
        }
        _fillingId = id
        _fillingTitle = list.currentItem ? list.currentItem.title : ""
        fillPanel.visible = true
        Qt.callLater(() => {
            const first = fieldRepeater.itemAt(0)
            if (first)
                first.field.forceActiveFocus()
        })
    }

    function confirmFill() {
        if (!form.generate())
            return
        copy(_fillingId, form.result)
    }

    function copy(id, text) {
        if (!AppClipboard.setText(text))
            return
        Usage.recordUse(id)
        Analytics.capture("quick_picker_copied", {prompt_id: id, content_length: text.length})
        fillPanel.visible = false
        copiedNote.visible = true
        hideTimer.start()
    }

    function move(rows) {
        if (pickerModel.count === 0)
            return
        list.currentIndex = Math.max(0, Math.min(pickerModel.count - 1, list.currentIndex + rows))
    }

    readonly property int pageRows: Math.max(1, Math.floor(list.height / 56))

    title: AppLocalizations.quickPickerTitle
    // A window of its own: it is active only while it has the focus itself.
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: 560
    height: 420
    color: Theme.surface

    onActiveChanged: {
        if (!active)
            dismiss()
    }

    // The rows change in place; a new query selects its first match.
    function search(text) {
        pickerModel.query = text
        list.currentIndex = pickerModel.count > 0 ? 0 : -1
        list.positionViewAtBeginning()
    }

    PickerModel {
        id: pickerModel
        // The library changed under the picker: keep a valid selection.
        onCountChanged: {
            if (list.currentIndex < 0 || list.currentIndex >= count)
                list.currentIndex = count > 0 ? 0 : -1
        }
    }

    FillVariablesForm {
        id: form
    }

    Timer {
        id: hideTimer
        interval: 700
        onTriggered: {
            const id = picker._fillingId
            copiedNote.visible = false
            picker.hide()
            picker.copied(id)
        }
    }

    Rectangle {
        objectName: "pickerFrame"
        anchors.fill: parent
        color: Theme.surface
        border.color: Theme.outlineVariant
        Accessible.role: Accessible.Dialog
        Accessible.name: AppLocalizations.quickPickerTitle

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            AppTextField {
                id: searchField
                objectName: "pickerSearchField"
                Layout.fillWidth: true
                visible: !fillPanel.visible
                placeholderText: AppLocalizations.searchHint
                Accessible.name: AppLocalizations.searchHint
                onTextEdited: picker.search(text)
                Keys.onPressed: event => {
                    switch (event.key) {
                    case Qt.Key_Up: picker.move(-1); break
                    case Qt.Key_Down: picker.move(1); break
                    case Qt.Key_PageUp: picker.move(-picker.pageRows); break
                    case Qt.Key_PageDown: picker.move(picker.pageRows); break
                    case Qt.Key_Home: picker.move(-pickerModel.count); break
                    case Qt.Key_End: picker.move(pickerModel.count); break
                    case Qt.Key_Return:
                    case Qt.Key_Enter: picker.choose(); break
                    case Qt.Key_Escape: picker.dismiss(); break
                    default: return
                    }
                    event.accepted = true
                }
            }

            ListView {
                id: list
                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !fillPanel.visible
                clip: true
                model: pickerModel
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                Accessible.role: Accessible.List
                Accessible.name: AppLocalizations.quickPickerTitle

                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string promptId
                    required property string title
                    required property string firstLine
                    required property var tags
                    readonly property bool current: ListView.isCurrentItem

                    objectName: "pickerRow-" + promptId
                    width: ListView.view.width
                    height: 56
                    radius: 8
                    color: current ? Theme.secondaryContainer : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: title
                    Accessible.selectable: true
                    Accessible.selected: current
                    Accessible.focusable: true
                    Accessible.focused: current

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 15
                                font.weight: Font.Medium
                                color: Theme.contentOnSurface
                            }
                            Label {
                                text: row.tags.join(" · ")
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                Layout.maximumWidth: 200
                                font.pixelSize: 12
                                color: Theme.primary
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.firstLine
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 13
                            color: Theme.contentOnSurfaceVariant
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            list.currentIndex = row.index
                            picker.choose()
                        }
                    }
                }

                Label {
                    objectName: "pickerNoMatches"
                    anchors.centerIn: parent
                    visible: pickerModel.count === 0
                    text: AppLocalizations.noMatchingPrompts
                    color: Theme.contentOnSurfaceVariant
                }
            }

            ColumnLayout {
                id: fillPanel
                objectName: "pickerFillPanel"
                visible: false
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 4

                Label {
                    text: AppLocalizations.fillVariablesTitle
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: Theme.contentOnSurface
                }

                // Which prompt the fields belong to.
                Label {
                    objectName: "pickerFillPromptTitle"
                    Layout.fillWidth: true
                    text: picker._fillingTitle
                    elide: Text.ElideRight
                    bottomPadding: 8
                    color: Theme.contentOnSurfaceVariant
                }

                ScrollView {
                    id: fillScroller
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    clip: true

                    ColumnLayout {
                        width: fillScroller.availableWidth
                        spacing: 4
                        Repeater {
                            id: fieldRepeater
                            model: form.variables
                            ColumnLayout {
                                id: entry
                                required property string modelData
                                required property int index
                                readonly property Item field: field
                                Layout.fillWidth: true
                                Label {
                                    text: entry.modelData
                                    textFormat: Text.PlainText
                                    color: Theme.contentOnSurfaceVariant
                                }
                                AppTextField {
                                    id: field
                                    objectName: "pickerField-" + entry.modelData
                                    Layout.fillWidth: true
                                    Accessible.name: entry.modelData
                                    errorText: form.invalidNames.indexOf(entry.modelData) >= 0
                                               ? AppLocalizations.fillVariablesTitle + entry.modelData : ""
                                    onTextChanged: form.setValue(entry.modelData, text)
                                    Keys.onEscapePressed: picker.dismiss()
                                    Keys.onReturnPressed: next()
                                    Keys.onEnterPressed: next()
                                    function next() {
                                        const following = fieldRepeater.itemAt(entry.index + 1)
                                        if (following)
                                            following.field.forceActiveFocus(Qt.TabFocusReason)
                                        else
                                            picker.confirmFill()
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Label {
                id: copiedNote
                objectName: "pickerCopiedNote"
                visible: false
                Layout.alignment: Qt.AlignHCenter
                text: AppLocalizations.copiedToClipboard
                color: Theme.primary
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }
}
