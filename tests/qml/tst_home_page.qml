import QtQuick
import QtTest
import Quipkeeper

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: homePage
        HomePage { anchors.fill: parent }
    }

    SignalSpy { id: pushedSpy; target: NavigationTracker; signalName: "routePushed" }

    ScreenTestCase {
        name: "HomePage"
        when: windowShown

        function test_appBarShowsIconAndTitle() {
            const page = createTemporaryObject(homePage, root)
            compare(findChild(page, "appTitleLabel").text, "Quipkeeper")
            verify(findChild(page, "menuButton").visible)
            compare(page.background.color, Theme.pageBackground)
        }

        function test_drawerIsNotARoute() {
            const page = createTemporaryObject(homePage, root)
            const drawer = findChild(page, "drawer")
            pushedSpy.clear()
            clickPlaced(findChild(page, "menuButton"))
            tryCompare(drawer, "opened", true)
            drawer.close()
            tryCompare(drawer, "visible", false)
            compare(pushedSpy.count, 0)
        }
    }
}
