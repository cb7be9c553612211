import QtQuick
import Quipkeeper

// The window's dialogs, declared once and opened on request through Dialogs. Main.qml holds
// one host; a test may create its own.
Item {
    id: host

    PasteDialog {
        id: pasteDialog
        objectName: "pasteDialog"
    }

    Connections {
        target: Dialogs
        function onPasteRequested(answer) { pasteDialog.ask(answer) }
        // The prompt editor dialog answers here once it is declared on this host.
        function onEditorRequested(prompt, answer) { }
    }
}
