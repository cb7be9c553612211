import QtQuick
import QtTest
import Quipkeeper

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: hostComponent
        DialogHost { anchors.fill: parent }
    }

    // A requester that asks for the paste dialog, as a page does.
    Component {
        id: requesterComponent
        Item {
            id: requester
            property var received: []
            function ask() {
                const self = requester
                Dialogs.askPaste(function(text) {
                    Analytics.capture("answered", {text: text})
                    if (Liveness.isAlive(self))
                        self.received.push(text)
                })
            }
        }
    }

    TestCase {
        name: "DialogHost"
        when: windowShown

        function init() {
            Analytics.startRecording()
        }

        function cleanup() {
            Analytics.stopRecording()
        }

        function openPaste(host) {
            const dialog = findChild(host, "pasteDialog")
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_answerReachesTheRequester_data() {
            return [
                {tag: "import", text: "  [] ", action: "confirm", expected: "  [] "},
                {tag: "import empty", text: "", action: "confirm", expected: ""},
                {tag: "cancel", text: "[]", action: "cancel", expected: null},
                {tag: "escape", text: "[]", action: "escape", expected: null},
            ]
        }

        function test_answerReachesTheRequester(data) {
            const host = createTemporaryObject(hostComponent, root)
            const requester = createTemporaryObject(requesterComponent, root)
            requester.ask()
            const dialog = openPaste(host)
            const field = findChild(dialog, "pasteField")
            compare(field.text, "")
            field.text = data.text
            if (data.action === "confirm")
                mouseClick(findChild(dialog, "confirmButton"))
            else if (data.action === "cancel")
                mouseClick(findChild(dialog, "cancelButton"))
            else
                keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(requester.received, [data.expected])
            compare(Analytics.recorded, [{event: "answered", properties: {text: data.expected}}])
        }

        function test_everyOpeningStartsEmpty() {
            const host = createTemporaryObject(hostComponent, root)
            const requester = createTemporaryObject(requesterComponent, root)
            requester.ask()
            let dialog = openPaste(host)
            findChild(dialog, "pasteField").text = "left over"
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            requester.ask()
            dialog = openPaste(host)
            compare(findChild(dialog, "pasteField").text, "")
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
        }

        function test_pasteKeepsALargeTextAsideAndAnswersItWhole() {
            const host = createTemporaryObject(hostComponent, root)
            const requester = createTemporaryObject(requesterComponent, root)
            const large = "[" + "{\"id\": \"x\"},".repeat(400000) + "{}]" // about 6 MB
            requester.ask()
            const dialog = openPaste(host)
            const field = findChild(dialog, "pasteField")
            TestSupport.setClipboardText("[] ")
            keySequence(StandardKey.Paste)
            compare(field.text, "[] ") // a small paste goes into the field
            TestSupport.setClipboardText(large)
            keySequence(StandardKey.Paste)
            verify(dialog.holdsLargePaste)
            verify(field.text.length < 3000)
            compare(field.text.substring(0, 20), large.substring(0, 20))
            mouseClick(findChild(dialog, "confirmButton"))
            tryCompare(dialog, "visible", false)
            compare(requester.received.length, 1)
            verify(requester.received[0] === large)
            requester.ask() // the next opening starts empty again
            openPaste(host)
            verify(!dialog.holdsLargePaste)
            compare(field.text, "")
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
        }

        function test_lateAnswerAfterTheRequesterDied() {
            failOnWarning(/TypeError|ReferenceError/)
            const host = createTemporaryObject(hostComponent, root)
            const requester = requesterComponent.createObject(root)
            requester.ask()
            const dialog = openPaste(host)
            requester.destroy()
            tryVerify(() => !Liveness.isAlive(requester))
            findChild(dialog, "pasteField").text = "[]"
            mouseClick(findChild(dialog, "confirmButton"))
            tryCompare(dialog, "visible", false)
            compare(Analytics.recorded, [{event: "answered", properties: {text: "[]"}}])
        }
    }
}
