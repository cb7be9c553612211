import QtQuick
import QtTest
import Quipkeeper

TestCase {
    name: "Language"
    when: windowShown

    Component {
        id: homePage
        HomePage { width: 800; height: 600 }
    }

    function cleanup() {
        LocaleStore.setLocale(null)
        tryCompare(LocaleStore, "locale", undefined)
    }

    function test_switchChangesVisibleTextsAtOnce() {
        const page = createTemporaryObject(homePage, this)
        const title = findChild(page, "appTitleLabel")
        verify(title !== null)

        LocaleStore.setLocale("zh")
        tryCompare(AppLocalizations, "language", "zh")
        compare(title.text, "AI 妙语匣")
        compare(AppLocalizations.pageInfo(25, 2, 3), "共 25 条，页码 2/3")

        LocaleStore.setLocale("en")
        tryCompare(AppLocalizations, "language", "en")
        compare(title.text, "Quipkeeper")
        compare(LocaleStore.locale, "en")
    }
}
