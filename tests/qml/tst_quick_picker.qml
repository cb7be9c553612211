import QtQuick
import QtQuick.Controls
import QtTest
import Quipkeeper

// The quick picker over the real library and usage: the query, the keys, the fill-in, Escape
// and the loss of focus, the most used first, and the window's view left as it was.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: otherWindow
        Window { width: 100; height: 100; visible: true; transientParent: null }
    }

    Component {
        id: pickerComponent
        QuickPicker { }
    }

    ScreenTestCase {
        id: test
        name: "QuickPicker"
        when: windowShown

        property var picker: null
        // Each test's prompts have new ids, so the uses of earlier tests do not count.
        property int run: 0

        function useLibrary(prompts) {
            const records = prompts.map((p, i) => ({
                id: "r" + run + "-" + i, title: p.title, content: p.content || "Body " + i,
                tags: p.tags || [], createdAt: "2024-01-01T10:00:00.000Z", favorite: false
            }))
            let done = false
            PromptActions.importJson(JSON.stringify(records), ok => { done = ok })
            tryVerify(() => done, 10000)
        }

        function init() {
            ++run
            tryVerify(() => WindowView.loaded, 10000)
            useLibrary([
                {title: "Alpha", content: "First line\nsecond line", tags: ["x"]},
                {title: "Beta", content: "Hello {name}, from {place}"},
                {title: "Gamma", content: "gamma body"},
                {title: "Alphabet", content: "letters"},
            ])
            picker = createTemporaryObject(pickerComponent, root)
            picker.open()
            tryVerify(() => picker.active, 5000, "the picker takes the focus")
            tryVerify(() => field().activeFocus)
        }

        function cleanup() {
            if (picker)
                picker.hide()
            Analytics.stopRecording()
        }

        function cleanupTestCase() {
            useLibrary([])
        }

        function field() {
            return findChild(picker.contentItem, "pickerSearchField")
        }

        function currentTitle() {
            return picker.model.titles()[picker.currentIndex]
        }

        function test_typing_narrows_and_keys_move() {
            compare(picker.model.titles(), ["Alpha", "Beta", "Gamma", "Alphabet"])
            const list = findChild(picker.contentItem, "pickerList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const firstRow = list.itemAtIndex(0)
            keyClick(Qt.Key_A); keyClick(Qt.Key_L); keyClick(Qt.Key_P)
            compare(picker.model.titles(), ["Alpha", "Alphabet"])
            compare(currentTitle(), "Alpha")
            compare(list.itemAtIndex(0), firstRow) // rows change in place: the row was kept
            keyClick(Qt.Key_Down)
            compare(currentTitle(), "Alphabet")
            keyClick(Qt.Key_Down) // stays on the last
            compare(currentTitle(), "Alphabet")
            keyClick(Qt.Key_Up)
            compare(currentTitle(), "Alpha")

            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Backspace)
            compare(picker.model.count, 4)
            keyClick(Qt.Key_End)
            compare(currentTitle(), "Alphabet")
            keyClick(Qt.Key_Home)
            compare(currentTitle(), "Alpha")
            keyClick(Qt.Key_PageDown)
            compare(currentTitle(), "Alphabet")
            keyClick(Qt.Key_PageUp)
            compare(currentTitle(), "Alpha")

            keyClick(Qt.Key_Z); keyClick(Qt.Key_Z); keyClick(Qt.Key_Z)
            compare(picker.model.count, 0)
            verify(findChild(picker.contentItem, "pickerNoMatches").visible)
        }

        function test_enter_copies_and_hides() {
            TestSupport.setClipboardText("before")
            Analytics.startRecording()
            keyClick(Qt.Key_G)
            keyClick(Qt.Key_Return)
            compare(TestSupport.clipboardText(), "gamma body")
            verify(picker.showingCopied)
            tryVerify(() => !picker.visible, 3000)
            verify(Analytics.recordedNames().indexOf("quick_picker_copied") >= 0)
            // The copy counts as a use: next time Gamma comes first.
            picker.open()
            compare(picker.model.titles()[0], "Gamma")
        }

        function test_placeholders_are_filled_in_the_picker() {
            TestSupport.setClipboardText("before")
            keyClick(Qt.Key_B); keyClick(Qt.Key_E)
            keyClick(Qt.Key_Return)
            verify(picker.filling)
            compare(findChild(picker.contentItem, "pickerFillPromptTitle").text, "Beta")
            const name = findChild(picker.contentItem, "pickerField-name")
            const place = findChild(picker.contentItem, "pickerField-place")
            tryVerify(() => name.activeFocus)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Tab)
            verify(place.activeFocus)
            keyClick(Qt.Key_Return) // the last field is empty: nothing is copied
            verify(picker.filling)
            compare(TestSupport.clipboardText(), "before")
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_Return)
            compare(TestSupport.clipboardText(), "Hello a, from b")
            tryVerify(() => !picker.visible, 3000)
        }

        function test_escape_and_focus_loss_hide_without_change() {
            TestSupport.setClipboardText("before")
            WindowView.setQuery("Gam")
            const windowTitles = TestSupport.titlesOf(WindowView.currentPage)
            Analytics.startRecording()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Escape)
            verify(!picker.visible)
            compare(TestSupport.clipboardText(), "before")
            compare(WindowView.query, "Gam")
            compare(TestSupport.titlesOf(WindowView.currentPage), windowTitles)
            verify(Analytics.recordedNames().indexOf("quick_picker_dismissed") >= 0)

            // In the fill-in too, and when another window takes the focus.
            picker.open()
            tryVerify(() => picker.active)
            keyClick(Qt.Key_B); keyClick(Qt.Key_E); keyClick(Qt.Key_Return)
            verify(picker.filling)
            const other = otherWindow.createObject(null)
            other.requestActivate()
            tryVerify(() => !picker.visible, 3000)
            other.destroy()
            compare(TestSupport.clipboardText(), "before")
            WindowView.clearQuery()
        }

        function test_accessible_names() {
            const frame = findChild(picker.contentItem, "pickerFrame")
            compare(frame.Accessible.role, Accessible.Dialog)
            compare(frame.Accessible.name, AppLocalizations.quickPickerTitle)
            const row = findChild(picker.contentItem, "pickerRow-r" + run + "-0")
            compare(row.Accessible.name, "Alpha")
            verify(row.Accessible.selected)
        }
    }
}
