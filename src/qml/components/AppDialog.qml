import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// The modal dialog frame: a title, the body (the dialog's children) and the buttons, cancel first
// and confirm second. Escape and a click beside the dialog cancel it; Enter on a focused button
// presses it. While open it counts as a route: it reports opening and closing to the
// NavigationTracker.
Dialog {
    id: dialog

    property string cancelText: "Cancel"
    property string confirmText: "OK"
    property bool confirmEnabled: true
    // The confirming button as the filled, emphasised pill instead of a text button.
    property bool confirmFilled: false
    property bool showCancel: true
    property bool showConfirm: true
    // False: the confirming button only emits confirmClicked(), and the dialog calls accept()
    // itself once its fields are valid.
    property bool confirmCloses: true
    // The route's name; dialogs of this application are unnamed.
    property string routeName

    property bool _routeOpen: false

    // The buttons were clicked; Escape and a click beside the dialog emit neither.
    signal cancelClicked()
    signal confirmClicked()

    function _confirm() {
        confirmClicked()
        if (confirmCloses)
            accept()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    padding: 24
    topPadding: 16
    bottomPadding: 8

    Material.background: Theme.surfaceContainerHigh

    background: Rectangle {
        color: Theme.surfaceContainerHigh
        radius: Theme.dialogRadius
    }

    header: InfoLabel {
        text: dialog.title
        visible: dialog.title !== ""
        color: Theme.contentOnSurface
        font.pixelSize: 24
        wrapMode: Text.Wrap
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
    }

    footer: Control {
        leftPadding: 24
        rightPadding: 24
        topPadding: 8
        bottomPadding: 20
        background: null

        contentItem: RowLayout {
            spacing: 8

            Item { Layout.fillWidth: true }

            TextButton {
                objectName: "cancelButton"
                visible: dialog.showCancel
                text: dialog.cancelText
                onClicked: {
                    dialog.cancelClicked()
                    dialog.reject()
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }

            TextButton {
                objectName: dialog.confirmFilled ? "" : "confirmButton"
                visible: dialog.showConfirm && !dialog.confirmFilled
                text: dialog.confirmText
                enabled: dialog.confirmEnabled
                onClicked: dialog._confirm()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }

            FilledButton {
                objectName: dialog.confirmFilled ? "confirmButton" : ""
                visible: dialog.showConfirm && dialog.confirmFilled
                text: dialog.confirmText
                enabled: dialog.confirmEnabled
                onClicked: dialog._confirm()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.32)
    }

    onAboutToShow: {
        _routeOpen = true
        NavigationTracker.pushed(routeName, NavigationTracker.Dialog)
    }
    onClosed: _reportClosed()
    Component.onDestruction: _reportClosed()

    function _reportClosed() {
        if (!_routeOpen)
            return
        _routeOpen = false
        NavigationTracker.popped(routeName, NavigationTracker.Dialog)
    }
}
