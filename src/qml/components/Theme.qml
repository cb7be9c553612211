pragma Singleton
import QtQuick

// Colours, shapes and type of the window: the Material 3 light scheme generated from the seed
// colour #35A1FF, plus the page background and the light outline of fields and cards.
// The Material "onX" roles (the colour of text and icons on X) are named contentOnX here, since
// QML reads a property named onX as a signal handler.
QtObject {
    readonly property color seed: "#35A1FF"
    readonly property color primary: "#36618E"
    readonly property color contentOnPrimary: "#FFFFFF"
    readonly property color primaryContainer: "#D1E4FF"
    readonly property color contentOnPrimaryContainer: "#194975"
    readonly property color secondary: "#535F70"
    readonly property color contentOnSecondary: "#FFFFFF"
    readonly property color secondaryContainer: "#D7E3F7"
    readonly property color contentOnSecondaryContainer: "#3B4858"
    readonly property color tertiary: "#6B5778"
    readonly property color contentOnTertiary: "#FFFFFF"
    readonly property color tertiaryContainer: "#F2DAFF"
    readonly property color contentOnTertiaryContainer: "#523F5F"
    readonly property color error: "#BA1A1A"
    readonly property color contentOnError: "#FFFFFF"
    readonly property color errorContainer: "#FFDAD6"
    readonly property color contentOnErrorContainer: "#93000A"
    readonly property color surface: "#F8F9FF"
    readonly property color contentOnSurface: "#191C20"
    readonly property color surfaceVariant: "#DFE2EB"
    readonly property color contentOnSurfaceVariant: "#43474E"
    readonly property color surfaceContainerLowest: "#FFFFFF"
    readonly property color surfaceContainerLow: "#F2F3FA"
    readonly property color surfaceContainer: "#ECEEF4"
    readonly property color surfaceContainerHigh: "#E6E8EE"
    readonly property color surfaceContainerHighest: "#E1E2E8"
    readonly property color outline: "#73777F"
    readonly property color outlineVariant: "#C3C7CF"
    readonly property color inverseSurface: "#2E3135"
    readonly property color inverseOnSurface: "#EFF0F7"
    readonly property color inversePrimary: "#A0CAFD"
    readonly property color shadow: "#000000"
    readonly property color scrim: "#000000"
    readonly property color surfaceTint: "#36618E"

    // Behind the pages, and the 1-unit line around text fields and cards.
    readonly property color pageBackground: "#F8FAFD"
    readonly property color fieldOutline: "#E6ECF2"
    // The filled star of a favourite prompt.
    readonly property color favorite: "#E8A200"

    readonly property real fieldRadius: 12
    readonly property real cardRadius: 16
    readonly property real dialogRadius: 28
    readonly property real appBarHeight: 64

    // The state layers of Material 3: a tint of the content colour over a control.
    readonly property real hoverOpacity: 0.08
    readonly property real pressedOpacity: 0.12
    readonly property real disabledOpacity: 0.38

    // The Material icons font, bundled with the module when the build found it; otherwise the
    // installed font of that family is used.
    readonly property FontLoader iconFont: FontLoader {
        source: "qrc:/Quipkeeper/fonts/MaterialIcons-Regular.ttf"
    }
    readonly property string iconFontFamily: iconFont.status === FontLoader.Ready
                                             ? iconFont.name : "Material Icons"

    // Code points of the icons used by the screens (names as in the Material icons catalogue).
    readonly property var iconCodePoints: ({
        "add": 0xe145,
        "arrow_back": 0xe5c4,
        "auto_awesome": 0xe65f,
        "check": 0xe5ca,
        "check_circle": 0xe86c,
        "chevron_left": 0xe5cb,
        "chevron_right": 0xe5cc,
        "close": 0xe5cd,
        "content_copy": 0xe14d,
        "content_paste": 0xe14f,
        "delete": 0xe872,
        "edit": 0xe3c9,
        "error_outline": 0xe001,
        "expand_more": 0xe5cf,
        "favorite": 0xe87d,
        "favorite_border": 0xe87e,
        "feedback": 0xe87f,
        "file_copy": 0xe173,
        "file_download": 0xe2c4,
        "file_upload": 0xe2c6,
        "filter_list": 0xe152,
        "inbox": 0xe156,
        "info": 0xe88e,
        "language": 0xe894,
        "library_books": 0xe02f,
        "local_offer": 0xe54e,
        "mail": 0xe158,
        "menu": 0xe5d2,
        "menu_book": 0xea19,
        "more_vert": 0xe5d4,
        "refresh": 0xe5d5,
        "search": 0xe8b6,
        "settings": 0xe8b8,
        "star": 0xe838,
        "star_border": 0xe83a,
        "system_update": 0xe62a,
        "translate": 0xe8e2,
        "tune": 0xe429,
        "upload": 0xf09b,
        "download": 0xf090
    })

    // The glyph of a named icon, or an empty text for a name not in the table.
    function iconGlyph(name) {
        const codePoint = iconCodePoints[name]
        return codePoint === undefined ? "" : String.fromCharCode(codePoint)
    }
}
