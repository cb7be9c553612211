import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A text that informs (a count, an empty-state text, a message): a Label that screen readers
// see as static text with its own content as name. Use it instead of a plain Text.
Label {
    color: Theme.contentOnSurface
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible
}
