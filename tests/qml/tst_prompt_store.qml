import QtQuick
import QtTest
import Quipkeeper

TestCase {
    name: "PromptStoreSingleton"

    function test_oneStoreReachableFromQml() {
        verify(PromptStore !== null)
        tryVerify(() => PromptStore.loaded, 5000)
        compare(PromptStore.pageSize, 10)
        compare(PromptStore.page, 1)
        compare(PromptStore.totalPages, 1)
        compare(PromptStore.promptCount, 0)
        compare(PromptStore.currentPage.count, 0)
    }

    function test_searchAndFiltersBind() {
        let notified = 0
        const count = () => { notified += 1 }
        PromptStore.changed.connect(count)
        PromptStore.searchController.text = "abc"
        PromptStore.setQuery("abc")
        compare(PromptStore.query, "abc")
        PromptStore.toggleTag("work")
        compare(PromptStore.selectedTags, ["work"])
        PromptStore.toggleOnlyFavorites()
        verify(PromptStore.onlyFavorites)
        PromptStore.clearFilters()
        PromptStore.clearQuery()
        compare(PromptStore.searchController.text, "")
        compare(PromptStore.query, "")
        compare(notified, 5)
        PromptStore.changed.disconnect(count)
    }
}
