import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// A pop-up menu. While open it counts as a route: it reports opening and closing to the
// NavigationTracker. Fill it with MenuItem entries.
Menu {
    id: menu

    // The route's name; menus of this application are unnamed.
    property string routeName

    property bool _routeOpen: false

    topPadding: 8
    bottomPadding: 8
    Material.background: Theme.surfaceContainer
    Material.elevation: 3
    Material.foreground: Theme.contentOnSurface

    onAboutToShow: {
        _routeOpen = true
        NavigationTracker.pushed(routeName, NavigationTracker.Menu)
    }
    onClosed: _reportClosed()
    Component.onDestruction: _reportClosed()

    function _reportClosed() {
        if (!_routeOpen)
            return
        _routeOpen = false
        NavigationTracker.popped(routeName, NavigationTracker.Menu)
    }
}
