import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// Asks for JSON to import: a wide multi-line field, "Cancel" and "Import". The text goes back
// exactly as typed or pasted, even when empty; the caller decides what to do with it.
//
// A paste longer than largePaste characters is kept aside instead of being laid out in the
// field (a 7 MB line takes minutes to lay out): the field then shows its beginning, read-only,
// and "Import" answers with the whole pasted text.
AppDialog {
    id: dialog

    readonly property int largePaste: 32768
    readonly property bool holdsLargePaste: _largeText !== null

    // The function that receives the answer of the current opening; called once.
    property var _answer: null
    property var _result: null
    property var _largeText: null

    // Opens the dialog with an empty field; answer(text or null) is called when it closes.
    function ask(answer) {
        _reset()
        _answer = answer
        open()
    }

    function _reset() {
        _largeText = null
        _result = null
        field.text = ""
    }

    // Ctrl+V: a large clipboard text is kept aside; a small one is pasted as usual.
    function _paste(event) {
        const text = AppClipboard.text()
        if (text.length <= largePaste && !holdsLargePaste)
            return
        event.accepted = true
        if (text.length <= largePaste)
            return // the field shows a large paste's beginning only; replacing it is not offered
        _largeText = text
        field.text = text.substring(0, 2000) + "…"
    }

    title: AppLocalizations.pasteJsonTitle
    cancelText: AppLocalizations.cancelAction
    confirmText: AppLocalizations.importAction
    confirmFilled: true
    width: Math.min(720, (parent ? parent.width : 720) - 48)

    AppTextArea {
        id: field
        objectName: "pasteField"
        width: parent.width
        minimumLines: 8
        maximumLines: 20
        placeholderText: AppLocalizations.pasteJsonHint
        textArea.Accessible.name: AppLocalizations.pasteJsonHint
        textArea.wrapMode: TextEdit.WrapAnywhere
        textArea.readOnly: dialog.holdsLargePaste
        textArea.Keys.onPressed: function(event) {
            if (event.matches(StandardKey.Paste))
                dialog._paste(event)
        }
    }

    onOpened: field.textArea.forceActiveFocus()
    onAccepted: _result = holdsLargePaste ? _largeText : field.text
    onClosed: {
        const answer = _answer
        const result = _result
        _answer = null
        _reset() // a large paste is not kept while closed
        if (typeof answer === "function")
            answer(result)
    }
}
