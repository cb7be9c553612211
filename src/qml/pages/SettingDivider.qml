import QtQuick
import Quipkeeper

// The line between two rows of the settings card.
Rectangle {
    implicitHeight: 1
    color: Theme.outlineVariant
    Accessible.ignored: true
}
