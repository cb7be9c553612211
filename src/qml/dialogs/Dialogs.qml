pragma Singleton
import QtQuick

// Where pages and cards ask for a dialog. A request carries plain values and a function that
// receives the answer once, when the dialog closes; the dialogs themselves are declared once on
// the window's DialogHost, so a dialog never dies with the card or page that asked for it.
//
//   const self = page
//   Dialogs.askPaste(function(text) {      // text: the field's text, or null when dismissed
//       …the store call and the events, always…
//       if (Liveness.isAlive(self)) …what touches the page, such as a message bar…
//   })
//
// The answer may come after the asker is gone: inside the function use only its arguments,
// singletons, and local constants checked with Liveness.isAlive. A request that no host
// serves stays unanswered.
//
// To add a dialog: a signal and an ask function here, the dialog file in src/qml/dialogs (see
// PasteDialog.qml: an ask(…, answer) function that opens it fresh and a single answer on
// close), and its declaration with one Connections line in DialogHost.qml.
QtObject {
    // answer(text): the pasted text exactly as typed, or null for Cancel, Escape or a click
    // beside the dialog.
    signal pasteRequested(var answer)
    // The prompt editor. prompt: a Prompt value to edit, or null for a new prompt.
    // answer(prompt): the new or edited Prompt value, or null when cancelled.
    signal editorRequested(var prompt, var answer)
    // The fill-in dialog for a content. answer(text): the content with its placeholders filled
    // in, or null when cancelled; a content without placeholders is answered unchanged at once,
    // without a dialog.
    signal fillVariablesRequested(string content, var answer)
    // A yes/no question. answer(yes): true only for "OK".
    signal confirmRequested(string title, string message, var answer)

    function askPaste(answer) {
        pasteRequested(answer)
    }

    function askEditor(prompt, answer) {
        editorRequested(prompt, answer)
    }

    function askFillVariables(content, answer) {
        fillVariablesRequested(content, answer)
    }

    function askConfirm(title, message, answer) {
        confirmRequested(title, message, answer)
    }
}
