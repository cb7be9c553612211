import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// Asks for JSON to import: a wide multi-line field, "Cancel" and "Import". The text goes back
// exactly as typed or pasted, even when empty; the caller decides what to do with it.
AppDialog {
    id: dialog

    // The function that receives the answer of the current opening; called once.
    property var _answer: null
    property var _result: null

    // Opens the dialog with an empty field; answer(text or null) is called when it closes.
    function ask(answer) {
        field.text = ""
        _result = null
        _answer = answer
        open()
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
    }

    onOpened: field.textArea.forceActiveFocus()
    onAccepted: _result = field.text
    onClosed: {
        const answer = _answer
        const result = _result
        _answer = null
        _result = null
        field.text = "" // a large paste is not kept while closed
        if (typeof answer === "function")
            answer(result)
    }
}
