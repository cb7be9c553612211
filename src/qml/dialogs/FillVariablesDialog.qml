import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// Asks for one value per {name} placeholder of a content, in the order of first appearance,
// and gives back the content with every placeholder replaced. A content without placeholders
// comes back unchanged at once, without a dialog. Empty values are marked only when "Generate &
// Copy" is pressed; a value of blanks is a value. Fields scroll when there are many.
AppDialog {
    id: dialog

    // The function that receives the answer of the current opening; called once.
    property var _answer: null
    property var _result: null

    // answer(text): the filled-in content, or null for Cancel, Escape or a click beside.
    function ask(content, answer) {
        form.begin(content)
        if (form.variables.length === 0) {
            answer(content)
            return
        }
        _result = null
        _answer = answer
        open()
    }

    // "Generate & Copy", also Enter in a field: closes with the result when no value is empty.
    function generate() {
        if (!form.generate())
            return
        _result = form.result
        accept()
    }

    title: AppLocalizations.fillVariablesTitle
    cancelText: AppLocalizations.cancelAction
    confirmText: AppLocalizations.generateAndCopyAction
    confirmFilled: true
    confirmCloses: false
    onConfirmClicked: generate()


    FillVariablesForm {
        id: form
    }

    ScrollView {
        id: scroller
        objectName: "variablesScroller"
        width: parent.width
        implicitHeight: Math.min(fields.implicitHeight,
                                 (dialog.parent ? dialog.parent.height : 600) * 0.6)
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: fields
            width: scroller.availableWidth
            spacing: 4

            Repeater {
                id: repeater
                model: form.variables

                ColumnLayout {
                    id: entry
                    required property string modelData
                    required property int index
                    readonly property Item field: field
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    spacing: 4

                    InfoLabel {
                        text: entry.modelData
                        textFormat: Text.PlainText
                        color: Theme.contentOnSurfaceVariant
                        font.pixelSize: 12
                    }

                    AppTextField {
                        id: field
                        objectName: "variableField-" + entry.modelData
                        Layout.fillWidth: true
                        focus: entry.index === 0
                        errorText: form.invalidNames.indexOf(entry.modelData) >= 0
                                   ? AppLocalizations.fillVariablesTitle + entry.modelData : ""
                        Accessible.name: entry.modelData
                        Accessible.description: errorText
                        onTextChanged: form.setValue(entry.modelData, text)
                        onAccepted: dialog.generate()
                        // Keep the focused field in view while tabbing through many.
                        onActiveFocusChanged: if (activeFocus) scroller.ensureVisible(entry)
                    }
                }
            }
        }

        function ensureVisible(item) {
            const flick = scroller.contentItem
            const y = item.mapToItem(fields, 0, 0).y
            if (y < flick.contentY)
                flick.contentY = y
            else if (y + item.height > flick.contentY + flick.height)
                flick.contentY = y + item.height - flick.height
        }
    }

    onOpened: {
        const first = repeater.itemAt(0)
        if (first)
            first.field.forceActiveFocus()
    }
    onClosed: {
        const answer = _answer
        const result = _result
        _answer = null
        _result = null
        form.begin("") // values are not kept between openings
        if (typeof answer === "function")
            answer(result)
    }
}
