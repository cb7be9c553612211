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
        // The prompt editor dialog answers here once it is declared on this host.
        function onEditorRequested(prompt, answer) { }
    }
}
