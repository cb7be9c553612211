import QtQuick
import Quipkeeper

// The update row: "Version", the running version as "v1.0.0" once the platform has answered,
// and "Update", always enabled. "Update" hands this row's place in the window to the update
// service and checks at once; a newer version opens the upgrade dialog from here.
SettingRow {
    id: setting
    objectName: "updateSetting"

    label: AppLocalizations.versionLabel

    RunningVersion {
        id: running
    }

    InfoLabel {
        objectName: "versionText"
        visible: running.version !== ""
        text: "v" + running.version
        color: Theme.contentOnSurfaceVariant
        font.pixelSize: 14
        anchors.verticalCenter: parent.verticalCenter
    }

    Item {
        visible: running.version !== ""
        width: 4
        height: 1
    }

    FilledButton {
        objectName: "updateButton"
        text: AppLocalizations.updateAction
        onClicked: {
            Analytics.capture("manual_update_check_triggered")
            Updates.handOver(setting)
            Updates.checkNow()
        }
    }
}
