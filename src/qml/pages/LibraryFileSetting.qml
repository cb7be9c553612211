import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Quipkeeper

// The library file row: the path of the library in use and "Change…", which lets the user pick
// a folder; the library moves there (merged with a library found there, else copied) and stays
// there at the next starts. The message bar tells the outcome. Nothing can be changed before
// the library is loaded, nor while a move is under way.
SettingRow {
    id: setting
    objectName: "libraryFileSetting"

    label: AppLocalizations.libraryFileLabel

    // What the folder dialog does once a folder is picked (a path or a file: URL).
    function choose(folder) {
        LibraryLocation.chooseFolder(folder)
    }

    InfoLabel {
        objectName: "libraryFilePath"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, setting.width * 0.55)
        text: LibraryLocation.libraryFile
        elide: Text.ElideMiddle
        color: Theme.contentOnSurfaceVariant
    }

    OutlinedButton {
        id: changeButton
        objectName: "libraryFileChange"
        anchors.verticalCenter: parent.verticalCenter
        text: AppLocalizations.changeFolderAction
        enabled: Library.loaded && !LibraryLocation.busy
        Accessible.description: AppLocalizations.libraryFileLabel
        onClicked: folderDialog.open()
    }

    FolderDialog {
        id: folderDialog
        objectName: "libraryFolderDialog"
        title: AppLocalizations.chooseLibraryFolderTitle
        currentFolder: LibraryLocation.libraryFolder
        onAccepted: setting.choose(selectedFolder)
        // Logged and reported like every dialog of the window.
        onVisibleChanged: {
            if (visible)
                NavigationTracker.pushed("", NavigationTracker.Dialog)
            else
                NavigationTracker.popped("", NavigationTracker.Dialog)
        }
    }

    Connections {
        target: LibraryLocation
        function onSwitched(path, merged, added, changed, conflicts) {
            MessageCenter.show(merged ? AppLocalizations.libraryMergedInto(path, added, changed, conflicts)
                                      : AppLocalizations.libraryMovedTo(path))
        }
        function onSwitchFailed(path, error, inUse) {
            MessageCenter.show(inUse ? AppLocalizations.libraryInUseElsewhere(path)
                                     : AppLocalizations.libraryMoveFailed(path, error))
        }
    }
}
