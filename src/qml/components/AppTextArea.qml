import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The multi-line text field: the look of AppTextField for longer texts. It grows with its text
// between minimumLines and maximumLines and scrolls beyond that. Tab and Backtab leave it.
ScrollView {
    id: view

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias textArea: area
    property string errorText
    property int minimumLines: 3
    property int maximumLines: 10

    readonly property real lineHeight: area.font.pixelSize * 1.5
    implicitHeight: Math.min(Math.max(area.implicitHeight,
                                      minimumLines * lineHeight + area.topPadding + area.bottomPadding),
                             maximumLines * lineHeight + area.topPadding + area.bottomPadding)
    implicitWidth: 280
    clip: true

    TextArea {
        id: area
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12 + frame.errorSpace
        wrapMode: TextEdit.Wrap
        color: Theme.contentOnSurface
        placeholderTextColor: Theme.contentOnSurfaceVariant
        selectionColor: Theme.primaryContainer
        selectedTextColor: Theme.contentOnPrimaryContainer
        font.pixelSize: 16
        // Tab and Backtab move the focus on instead of typing a tab.
        Keys.onTabPressed: (event) => {
            event.accepted = _moveFocus(true)
        }
        Keys.onBacktabPressed: (event) => {
            event.accepted = _moveFocus(false)
        }

        function _moveFocus(forward) {
            const next = area.nextItemInFocusChain(forward)
            if (!next || next === area)
                return false
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            return true
        }

        background: FieldFrame {
            id: frame
            field: area
            errorText: view.errorText
        }
    }
}
