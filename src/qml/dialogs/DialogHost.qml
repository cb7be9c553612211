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

    PromptEditorDialog {
        id: editorDialog
        objectName: "editorDialog"
    }

    FillVariablesDialog {
        id: fillVariablesDialog
        objectName: "fillVariablesDialog"
    }

    ConfirmDialog {
        id: confirmDialog
        objectName: "confirmDialog"
    }

    // The update service's dialogs: the upgrade question, the download's progress and failure.
    UpgradeDialog {
        id: upgradeDialog
    }

    DownloadProgressDialog {
        id: downloadProgressDialog
    }

    DownloadFailedDialog {
        id: downloadFailedDialog
    }

    Connections {
        target: Updates
        function onUpgradeRequested(version) { upgradeDialog.ask(version) }
        function onDownloadingChanged() {
            if (Updates.downloading)
                downloadProgressDialog.open()
            else
                downloadProgressDialog.close()
        }
        function onFailureShown(badStatus) { downloadFailedDialog.show(badStatus) }
    }

    Connections {
        target: Dialogs
        function onPasteRequested(answer) { pasteDialog.ask(answer) }
        function onEditorRequested(prompt, answer) { editorDialog.ask(prompt, answer) }
        function onFillVariablesRequested(content, answer) { fillVariablesDialog.ask(content, answer) }
        function onConfirmRequested(title, message, answer) { confirmDialog.ask(title, message, answer) }
    }
}
