pragma Singleton
import QtQuick

QtObject {
    readonly property color primary: "#36618E"
    readonly property color pageBackground: "#F8FAFD"
}
