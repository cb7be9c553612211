import QtQuick
import QtQuick.Controls.Material
import Quipkeeper

// The counts text and the "Prev" / "Next" buttons. Both buttons are always enabled; a press
// that cannot move does nothing.
Row {
    spacing: 8

    InfoLabel {
        objectName: "countsText"
        // A function call alone would not follow a change of language: read `language` too.
        text: AppLocalizations.language !== ""
              ? AppLocalizations.pageInfo(PromptStore.filteredCount, PromptStore.page,
                                          PromptStore.totalPages)
              : ""
        color: Theme.contentOnSurfaceVariant
        font.pixelSize: 14
        anchors.verticalCenter: parent.verticalCenter
        rightPadding: 8
    }

    OutlinedButton {
        objectName: "prevButton"
        text: AppLocalizations.prevPageLabel
        iconName: "chevron_left"
        onClicked: {
            if (PromptStore.page <= 1)
                return
            PromptStore.prevPage()
            Analytics.capture("previous_page_clicked",
                              {page: PromptStore.page, total_pages: PromptStore.totalPages})
        }
    }

    OutlinedButton {
        objectName: "nextButton"
        text: AppLocalizations.nextPageLabel
        iconName: "chevron_right"
        onClicked: {
            if (PromptStore.page >= PromptStore.totalPages)
                return
            PromptStore.nextPage()
            Analytics.capture("next_page_clicked",
                              {page: PromptStore.page, total_pages: PromptStore.totalPages})
        }
    }
}
