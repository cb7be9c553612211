import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The library's search field. Its text lives in the store's search controller, so it survives
// a visit to the settings page. Every user edit searches at once; Escape and the cross clear.
AppTextField {
    id: field

    objectName: "searchField"
    text: PromptStore.searchController.text
    placeholderText: AppLocalizations.searchHint
    leftPadding: 48
    rightPadding: clearButton.visible ? 52 : 16

    Accessible.name: AppLocalizations.searchHint

    // Empties the search, as the cross does.
    function clear() {
        PromptStore.clearQuery()
        Analytics.capture("search_cleared")
    }

    onTextEdited: {
        PromptStore.searchController.text = text
        PromptStore.setQuery(text)
        if (text !== "")
            Analytics.capture("search_performed", {query_length: text.length})
    }

    Keys.onEscapePressed: function(event) {
        event.accepted = text !== ""
        if (event.accepted)
            clear()
    }

    Icon {
        name: "search"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
    }

    IconButton {
        id: clearButton
        objectName: "clearSearchButton"
        visible: PromptStore.query !== ""
        iconName: "close"
        focusPolicy: Qt.TabFocus
        ToolTip.text: AppLocalizations.clearSearch
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        onClicked: field.clear()
    }
}
