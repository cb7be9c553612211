pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The filter chips under the search field: "All", "Favorite" and one chip per tag, in a row
// that scrolls sideways. Hidden, taking no space, while no prompt has a tag. A press always
// runs its chip's action; the chip's own checked toggle is overridden by the store's state.
Flickable {
    id: bar

    objectName: "tagFilterBar"
    visible: PromptStore.allTags.length > 0
    implicitHeight: visible ? 48 : 0
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.horizontal: ScrollBar {
        policy: bar.contentWidth > bar.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    // Keeps the chip that has the keyboard focus in view.
    function reveal(item) {
        const left = item.x
        const right = item.x + item.width
        if (left < contentX)
            contentX = left
        else if (right > contentX + width)
            contentX = right - width
    }

    Row {
        id: row
        height: bar.height
        spacing: 16

        Row {
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter

            FilterChip {
                objectName: "allChip"
                text: AppLocalizations.allLabel
                checked: PromptStore.selectedTags.length === 0 && !PromptStore.onlyFavorites
                onToggled: {
                    checked = Qt.binding(() => PromptStore.selectedTags.length === 0
                                               && !PromptStore.onlyFavorites)
                    PromptStore.clearFilters()
                    Analytics.capture("all_tags_filter_selected")
                }
                onActiveFocusChanged: if (activeFocus) bar.reveal(this)
            }

            FilterChip {
                objectName: "favoriteChip"
                text: AppLocalizations.favoriteLabel
                checked: PromptStore.onlyFavorites
                onToggled: {
                    checked = Qt.binding(() => PromptStore.onlyFavorites)
                    PromptStore.toggleOnlyFavorites()
                    Analytics.capture("favorite_filter_toggled", {enabled: PromptStore.onlyFavorites})
                }
                onActiveFocusChanged: if (activeFocus) bar.reveal(this)
            }
        }

        Repeater {
            model: PromptStore.allTags

            FilterChip {
                id: chip
                required property string modelData
                objectName: "tagChip-" + modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: modelData
                checked: PromptStore.selectedTags.indexOf(modelData) >= 0
                onToggled: {
                    checked = Qt.binding(() => PromptStore.selectedTags.indexOf(chip.modelData) >= 0)
                    PromptStore.toggleTag(modelData)
                    Analytics.capture("tag_filter_toggled", {
                        tag: modelData,
                        selected: PromptStore.selectedTags.indexOf(modelData) >= 0
                    })
                }
                onActiveFocusChanged: if (activeFocus) bar.reveal(this)
            }
        }
    }
}
