import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quipkeeper

// The settings page in the home page's body: the heading, then one card with the language
// choice, the running version with its update button, the feedback e-mail, the quick picker's
// shortcut and paste settings, and the library file. The page keeps no state of its own: the
// language lives in LocaleStore, the texts in AppLocalizations.
Flickable {
    id: page
    objectName: "settingsPage"

    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: Math.min(page.width - 48, 880)
        spacing: 24

        InfoLabel {
            objectName: "settingsHeading"
            text: AppLocalizations.settingsTitle
            font.pixelSize: 32
            Accessible.role: Accessible.Heading
        }

        AppCard {
            objectName: "settingsSection"
            Layout.fillWidth: true
            padding: 0
            topPadding: 4
            bottomPadding: 4

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0

                LanguageSetting {
                    Layout.fillWidth: true
                }

                SettingDivider {
                    Layout.fillWidth: true
                }

                UpdateSetting {
                    Layout.fillWidth: true
                }

                SettingDivider {
                    Layout.fillWidth: true
                }

                FeedbackSetting {
                    Layout.fillWidth: true
                }

                SettingDivider {
                    Layout.fillWidth: true
                }

                PickerSetting {
                    Layout.fillWidth: true
                }

                SettingDivider {
                    Layout.fillWidth: true
                }

                LibraryFileSetting {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
