import QtQuick
import Quipkeeper

// The feedback row: "Contact Info" opens a new e-mail to the feedback address in the default
// e-mail program, when the system has one; otherwise the click only reports itself.
SettingRow {
    objectName: "feedbackSetting"

    label: AppLocalizations.feedbackLabel

    OutlinedButton {
        objectName: "contactButton"
        text: AppLocalizations.contactInfoAction
        onClicked: {
            Analytics.capture("feedback_button_clicked")
            FeedbackLink.open()
        }
    }
}
