import QtQuick
import QtTest
import Quipkeeper

TestCase {
    name: "HomePage"
    when: windowShown

    Component {
        id: homePage
        HomePage { width: 800; height: 600 }
    }

    function test_builds() {
        const page = createTemporaryObject(homePage, this)
        verify(page !== null)
    }
}
