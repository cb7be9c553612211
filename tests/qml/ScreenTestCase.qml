import QtQuick
import QtTest

// A TestCase for screens. Items are laid out at the window's next polish, after a change that
// moved them (new data, a new language, a new page): a click before that lands where the item
// was, or where another one is about to be. Click through clickPlaced, or wait for placed(item).
TestCase {
    // Shown, and neither the item nor anything around it still waits to be laid out.
    function placed(item) {
        if (!item || !item.visible)
            return false
        for (let p = item; p; p = p.parent) {
            if (isPolishScheduled(p))
                return false
        }
        return true
    }

    function waitPlaced(item) {
        verify(item !== null && item !== undefined, "the item exists")
        tryVerify(() => placed(item), 5000, "placed: " + item.objectName)
    }

    function clickPlaced(item, x, y) {
        waitPlaced(item)
        mouseClick(item, x, y)
    }
}
