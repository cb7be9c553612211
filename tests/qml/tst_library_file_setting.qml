import QtQuick
import QtTest
import Quipkeeper

// The library file row of the settings page: the path of the library in use, the button that
// changes it (named, reachable with Tab, enabled once the library is loaded), and the move it
// makes when a folder is picked, with its message.
Item {
    id: root
    width: 900
    height: 900

    Component {
        id: settingsPage
        SettingsPage { anchors.fill: parent }
    }

    SignalSpy {
        id: messages
        target: MessageCenter
        signalName: "messageRequested"
    }

    ScreenTestCase {
        name: "LibraryFileSetting"
        when: windowShown

        function folderOf(path) {
            return path.substring(0, path.lastIndexOf("/"))
        }

        function test_rowShowsTheLibraryAndANamedButton() {
            const page = createTemporaryObject(settingsPage, root)
            const row = findChild(page, "libraryFileSetting")
            compare(findChild(row, "rowLabel").text, "Library file")
            const path = findChild(row, "libraryFilePath")
            compare(path.text, LibraryLocation.libraryFile)
            verify(path.text.endsWith("/Quipkeeper/quipkeeper/prompts.json"))
            compare(path.Accessible.name, path.text)
            const button = findChild(row, "libraryFileChange")
            compare(button.Accessible.name, "Change…")
            compare(button.Accessible.role, Accessible.Button)
            tryCompare(Library, "loaded", true)
            verify(button.enabled)
        }

        function test_buttonIsReachedWithTab() {
            const page = createTemporaryObject(settingsPage, root)
            tryCompare(Library, "loaded", true)
            const button = findChild(page, "libraryFileChange")
            findChild(page, "languageChip-system").forceActiveFocus()
            for (let i = 0; i < 20 && !button.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(button.activeFocus, "Tab reaches the button")
            // Space opens the folder dialog; cancelling it changes nothing.
            const dialog = findChild(page, "libraryFolderDialog")
            const before = LibraryLocation.libraryFile
            keyClick(Qt.Key_Space)
            tryCompare(dialog, "visible", true)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(LibraryLocation.libraryFile, before)
        }

        function test_pickedFolderBecomesTheLibrary() {
            const page = createTemporaryObject(settingsPage, root)
            tryCompare(Library, "loaded", true)
            const before = LibraryLocation.libraryFile
            const count = Library.promptCount
            const moved = folderOf(folderOf(before)) + "/moved library"
            messages.clear()
            findChild(page, "libraryFileSetting").choose(moved)
            tryCompare(messages, "count", 1)
            compare(messages.signalArguments[0][0], "The library is now " + moved + "/prompts.json")
            compare(LibraryLocation.libraryFile, moved + "/prompts.json")
            compare(findChild(page, "libraryFilePath").text, moved + "/prompts.json")
            compare(Library.promptCount, count)

            // And back (as a folder dialog gives it): the library left there, if any, is the
            // same, so the merge brings nothing.
            messages.clear()
            findChild(page, "libraryFileSetting").choose("file://" + folderOf(before))
            tryCompare(messages, "count", 1)
            const message = messages.signalArguments[0][0]
            verify(message === "The library is now " + before
                   || message === "The library is now " + before
                      + ", merged with the one there: 0 added, 0 changed, 0 conflict copies", message)
            compare(LibraryLocation.libraryFile, before)
            compare(Library.promptCount, count)
        }
    }
}
