# The Debian package: `make package` (or `cpack` in a build folder) writes
# quipkeeper_<version>_amd64.deb. The self-update publishes it as Quipkeeper-linux-v<version>.deb.
if(APPLE OR NOT UNIX)
  return() # macOS: macdeployqt and a disk image, see the README
endif()

set(QUIPKEEPER_PACKAGE_MAINTAINER "Quipkeeper developers <${QUIPKEEPER_FEEDBACK_EMAIL}>" CACHE STRING
  "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quipkeeper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quipkeeper developers")
set(CPACK_PACKAGE_CONTACT ${QUIPKEEPER_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop library of text prompts for AI assistants")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUIPKEEPER_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Keep a personal library of text prompts for AI assistants: write, tag,\n"
  "favourite, search and page through prompts, copy one to the clipboard as it\n"
  "is or after filling in its {name} placeholders, and export and import the\n"
  "whole library as JSON, in English or Chinese. Includes quipkeeper-cli, the\n"
  "same library from the command line.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Shared libraries are found by dpkg-shlibdeps. What the app loads at run time by name is not:
# the QML modules it imports (packaging/check-package compares this list with the imports),
# Qt's own translations, and the icon font when it was not bundled at build time.
set(QUIPKEEPER_RUNTIME_DEPENDS
  qml6-module-qtqml
  qml6-module-qtqml-models
  qml6-module-qtqml-workerscript
  qml6-module-qtquick
  qml6-module-qtquick-controls
  qml6-module-qtquick-dialogs
  qml6-module-qtquick-layouts
  qml6-module-qtquick-templates
  qml6-module-qtquick-window
  # The folder dialog's own pages list folders with it.
  qml6-module-qt-labs-folderlistmodel
  qt6-translations-l10n)
if(NOT QUIPKEEPER_ICON_FONT)
  list(APPEND QUIPKEEPER_RUNTIME_DEPENDS fonts-material-design-icons-iconfont)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN QUIPKEEPER_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Wayland sessions, Chinese glyphs, and the clipboard helpers of quipkeeper-cli --copy.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-cjk, fonts-noto-color-emoji, wl-clipboard | xclip | xsel")

include(CPack)
