pragma Singleton
import QtQuick

// Where screens ask for a short message at the bottom of the window:
// MessageCenter.show("Copied to clipboard"). The window's one MessageBar shows it.
QtObject {
    signal messageRequested(string text)

    function show(text) {
        messageRequested(text)
    }
}
