import QtQuick
import Quipkeeper

// The language row: "Follow system", "English" and "Chinese". The selection shows the locale
// store's choice by its language code; a stored language of another kind selects none. Every
// click, also on the selected chip, stores the choice (without waiting) and reports it.
SettingRow {
    id: setting
    objectName: "languageSetting"

    // "system" when no language was chosen, else the chosen locale's language code ("zh" for
    // "zh_CN").
    readonly property string chosen: LocaleStore.locale === null || LocaleStore.locale === undefined
                                     ? "system"
                                     : String(LocaleStore.locale).split(/[_-]/)[0].toLowerCase()

    label: AppLocalizations.languageLabel

    function choose(language) {
        LocaleStore.setLocale(language === "system" ? null : language)
        Analytics.capture("language_changed", { language: language })
    }

    Repeater {
        model: [
            { language: "system", text: AppLocalizations.followSystemOption },
            { language: "en", text: AppLocalizations.englishOption },
            { language: "zh", text: AppLocalizations.chineseOption }
        ]

        FilterChip {
            required property var modelData

            objectName: "languageChip-" + modelData.language
            text: modelData.text
            // The store decides the selection; a click does not toggle it by itself.
            checkable: false
            checked: setting.chosen === modelData.language
            Accessible.name: text
            Accessible.role: Accessible.RadioButton
            Accessible.checkable: true
            Accessible.checked: checked
            onClicked: setting.choose(modelData.language)
        }
    }
}
