import QtQuick
import Quipkeeper

// A Material icon by name, for example Icon { name: "auto_awesome" }.
Text {
    property string name
    property real size: 24

    text: Theme.iconGlyph(name)
    color: Theme.contentOnSurfaceVariant
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
