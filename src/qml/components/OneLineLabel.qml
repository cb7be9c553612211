import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// An informative text kept to one line: line breaks show as spaces, a text too long for its
// width ends with an ellipsis, and a cut text shows whole in a tooltip while the pointer rests
// on it.
InfoLabel {
    id: label

    // The text as stored; `text` is what fits on one line.
    property string fullText

    // Any run of line breaks (and the spaces around them) becomes one space.
    text: fullText.replace(/[ \t]*[\r\n\u2028\u2029]+[ \t]*/g, " ")
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    elide: Text.ElideRight

    // A tooltip wider than the window is cut by it anyway; a very long text shows its start.
    ToolTip.text: {
        if (fullText.length <= 500)
            return fullText
        const cut = fullText.charCodeAt(499) >= 0xd800 && fullText.charCodeAt(499) <= 0xdbff ? 499 : 500
        return fullText.slice(0, cut) + "…"
    }
    ToolTip.visible: truncated && hover.hovered
    ToolTip.delay: 600

    HoverHandler {
        id: hover
    }
}
