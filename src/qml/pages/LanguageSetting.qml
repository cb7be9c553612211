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

    function optionText(language) {
        switch (language) {
        case "en": return AppLocalizations.englishOption
        case "zh": return AppLocalizations.chineseOption
        default: return AppLocalizations.followSystemOption
        }
    }

    // The model holds only the codes, so a change of language relabels the chips in place
    // instead of making new ones (which would drop the keyboard focus).
    Repeater {
        model: ["system", "en", "zh"]

        FilterChip {
            required property string modelData

            objectName: "languageChip-" + modelData
            text: setting.optionText(modelData)
            // The store decides the selection; a click does not toggle it by itself.
            checkable: false
            checked: setting.chosen === modelData
            Accessible.name: text
            Accessible.role: Accessible.RadioButton
            Accessible.checkable: true
            Accessible.checked: checked
            onClicked: setting.choose(modelData)
        }
    }
}
