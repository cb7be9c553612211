import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A yes/no question: the given title and message, "Cancel" and "OK". Only "OK" answers yes;
// "Cancel", Escape and a click beside the dialog answer no. Enter answers as the focused button
// does, "OK" while no button has the focus.
AppDialog {
    id: dialog

    property string message

    // The function that receives the answer of the current opening; called once.
    property var _answer: null
    property bool _result: false

    // Opens the dialog; answer(true or false) is called when it closes.
    function ask(title, message, answer) {
        dialog.title = title
        dialog.message = message
        _result = false
        _answer = answer
        // Every opening starts on the message, not on the button pressed last time, so that
        // Enter reaches it; Tab goes on to the buttons.
        messageLabel.focus = true
        open()
    }

    cancelText: AppLocalizations.cancelAction
    confirmText: AppLocalizations.okAction
    confirmFilled: true

    InfoLabel {
        id: messageLabel
        objectName: "confirmMessage"
        Keys.onReturnPressed: dialog._confirm()
        Keys.onEnterPressed: dialog._confirm()
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        // A title of thousands of characters must not push the buttons out of the window.
        maximumLineCount: 8
        elide: Text.ElideRight
        color: Theme.contentOnSurfaceVariant
        font.pixelSize: 14
    }

    onAccepted: _result = true
    onClosed: {
        const answer = _answer
        const result = _result
        _answer = null
        _result = false
        if (typeof answer === "function")
            answer(result)
    }
}
