import QtQuick
import QtQuick.Controls
import QtTest
import Quipkeeper

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: dialogComponent
        AppDialog {
            title: "Delete prompt"
            confirmText: "Delete"
            Label { text: "Really?" }
        }
    }

    Component {
        id: menuComponent
        AppMenu {
            MenuItem { text: "Edit" }
        }
    }

    Component {
        id: messageBarComponent
        // Long enough to be seen shown on a busy machine, short enough to wait for the end.
        MessageBar { duration: 1000 }
    }

    Component {
        id: chipComponent
        FilterChip { text: "code" }
    }

    Component {
        id: oneLineComponent
        OneLineLabel { width: 200 }
    }

    Component {
        id: fieldComponent
        AppTextField { width: 300 }
    }

    SignalSpy { id: pushedSpy; target: NavigationTracker; signalName: "routePushed" }
    SignalSpy { id: poppedSpy; target: NavigationTracker; signalName: "routePopped" }

    ScreenTestCase {
        name: "Components"
        when: windowShown

        function init() {
            pushedSpy.clear()
            poppedSpy.clear()
        }

        function openDialog() {
            const dialog = createTemporaryObject(dialogComponent, root)
            const accepted = createTemporaryObject(spyComponent, root,
                                                   { target: dialog, signalName: "accepted" })
            const rejected = createTemporaryObject(spyComponent, root,
                                                   { target: dialog, signalName: "rejected" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            return { dialog: dialog, accepted: accepted, rejected: rejected }
        }

        function test_dialogReportsItsRoute() {
            const d = openDialog()
            compare(pushedSpy.count, 1)
            compare(pushedSpy.signalArguments[0][0], "DialogRoute")
            d.dialog.close()
            tryCompare(d.dialog, "visible", false)
            compare(poppedSpy.count, 1)
            compare(poppedSpy.signalArguments[0][0], "DialogRoute")
        }

        function test_dialogButtonsCancelFirstConfirmSecond() {
            const d = openDialog()
            const cancel = findChild(d.dialog.footer, "cancelButton")
            const confirm = findChild(d.dialog.footer, "confirmButton")
            compare(cancel.text, "Cancel")
            compare(confirm.text, "Delete")
            verify(cancel.mapToItem(null, 0, 0).x < confirm.mapToItem(null, 0, 0).x)
            mouseClick(confirm)
            tryCompare(d.dialog, "visible", false)
            compare(d.accepted.count, 1)
            compare(d.rejected.count, 0)
        }

        function test_dialogCancels_data() {
            return [{ tag: "cancel button" }, { tag: "Escape" }, { tag: "click beside" }]
        }

        function test_dialogCancels(data) {
            const d = openDialog()
            if (data.tag === "cancel button")
                mouseClick(findChild(d.dialog.footer, "cancelButton"))
            else if (data.tag === "Escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(root, 5, 5)
            tryCompare(d.dialog, "visible", false)
            compare(d.rejected.count, 1)
            compare(d.accepted.count, 0)
            compare(poppedSpy.count, 1)
        }

        function test_dialogDestroyedWhileOpenStillPops() {
            const dialog = dialogComponent.createObject(root)
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.destroy()
            tryCompare(poppedSpy, "count", 1)
            compare(poppedSpy.signalArguments[0][0], "DialogRoute")
        }

        function test_menuReportsItsRoute() {
            const menu = createTemporaryObject(menuComponent, root)
            menu.open()
            tryCompare(menu, "opened", true)
            menu.close()
            tryCompare(menu, "visible", false)
            compare(pushedSpy.signalArguments.map(a => a[0]), ["PopupMenuRoute"])
            compare(poppedSpy.signalArguments.map(a => a[0]), ["PopupMenuRoute"])
        }

        function test_messageBarShowsOneLineThenHides() {
            const bar = createTemporaryObject(messageBarComponent, root)
            verify(!bar.visible)
            MessageCenter.show("Copied to clipboard\nsecond line")
            verify(bar.shown)
            tryCompare(bar, "visible", true)
            compare(bar.text, "Copied to clipboard\nsecond line")
            tryCompare(bar, "visible", false, 5000)
        }

        function test_filterChipToggles() {
            const chip = createTemporaryObject(chipComponent, root)
            verify(!chip.checked)
            clickPlaced(chip)
            verify(chip.checked)
            mouseClick(chip)
            verify(!chip.checked)
        }

        // The ring marks the focus from the keyboard only.
        function test_focusRingFollowsKeyboardFocus() {
            const chip = createTemporaryObject(chipComponent, root)
            const ring = findChild(chip, "focusRing")
            mouseClick(chip)
            verify(chip.activeFocus)
            verify(!ring.visible)
            chip.focus = false
            chip.forceActiveFocus(Qt.TabFocusReason)
            verify(ring.visible)
            chip.focus = false
            verify(!ring.visible)
        }

        function test_filterChipStopsAtAMaximumWidth() {
            const tag = "a long tag ".repeat(20)
            const chip = createTemporaryObject(chipComponent, root, { text: tag })
            verify(chip.width <= 280 + chip.leftPadding + chip.rightPadding)
            compare(chip.Accessible.name, tag)
            const plain = createTemporaryObject(chipComponent, root)
            verify(plain.width < 100)
        }

        function test_oneLineLabel_data() {
            const emoji = "x" + "🙂".repeat(300)
            return [
                { tag: "short", text: "Weekly report", shown: "Weekly report", cut: false,
                  tooltip: "Weekly report" },
                { tag: "line breaks", text: "first \n  second\r\n\nthird\u2028end", cut: false,
                  shown: "first second third end", tooltip: "first \n  second\r\n\nthird\u2028end" },
                // The tooltip stops before a cut would split the emoji's surrogate pair.
                { tag: "longer than the tooltip", text: emoji, shown: emoji, cut: true,
                  tooltip: "x" + "🙂".repeat(249) + "…" },
            ]
        }

        function test_oneLineLabel(data) {
            const label = createTemporaryObject(oneLineComponent, root, { fullText: data.text })
            compare(label.text, data.shown)
            compare(label.lineCount, 1)
            compare(label.truncated, data.cut)
            compare(label.ToolTip.text, data.tooltip)
        }

        function test_textFieldShowsErrorUnderIt() {
            const field = createTemporaryObject(fieldComponent, root)
            const error = findChild(field.background, "errorText")
            verify(!error.visible)
            const plainHeight = field.height
            field.errorText = "Please enter a title"
            verify(error.visible)
            verify(field.height > plainHeight)
        }

        function test_iconNames() {
            compare(Theme.iconGlyph("auto_awesome"), String.fromCharCode(0xe65f))
            compare(Theme.iconGlyph("no_such_icon"), "")
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
