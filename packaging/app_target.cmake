# Desktop integration of the quipkeeper target, included from src/CMakeLists.txt (where the target
# lives, so the generated icons are visible to its resources). quipkeeper_window_target is the
# target with the window: the window module on Linux, the program itself on macOS.
include(GNUInstallDirs)

# The application icon: packaging/icons/quipkeeper.svg, drawn once. PNG sizes are rendered from
# it at build time with rsvg-convert (Debian: librsvg2-bin).
set(QUIPKEEPER_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/icons/quipkeeper.svg)
set(QUIPKEEPER_ICON_SIZES 16 24 32 48 64 128 256 512)
set(QUIPKEEPER_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set_property(GLOBAL PROPERTY QUIPKEEPER_ICON_DIR ${QUIPKEEPER_ICON_DIR})
set_property(GLOBAL PROPERTY QUIPKEEPER_ICON_SIZES ${QUIPKEEPER_ICON_SIZES})
find_program(QUIPKEEPER_RSVG_CONVERT rsvg-convert DOC "Renders the PNG icons from the SVG")

set(icon_pngs)
if(QUIPKEEPER_RSVG_CONVERT)
  foreach(size IN LISTS QUIPKEEPER_ICON_SIZES)
    set(png ${QUIPKEEPER_ICON_DIR}/${size}/quipkeeper.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIPKEEPER_ICON_DIR}/${size}
      COMMAND ${QUIPKEEPER_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${QUIPKEEPER_ICON_SVG}
      DEPENDS ${QUIPKEEPER_ICON_SVG}
      COMMENT "Rendering the ${size}px icon"
      VERBATIM)
    list(APPEND icon_pngs ${png})
  endforeach()
  add_custom_target(quipkeeper_icons ALL DEPENDS ${icon_pngs})
  # The window's own icon, from the resources (":/icons/quipkeeper.png").
  set(window_icon ${QUIPKEEPER_ICON_DIR}/256/quipkeeper.png)
  set_source_files_properties(${window_icon} PROPERTIES QT_RESOURCE_ALIAS icons/quipkeeper.png)
  qt_add_resources(${quipkeeper_window_target} quipkeeper_window_icon PREFIX / FILES ${window_icon})
else()
  message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): no PNG icons, no window icon")
endif()

# macOS: an application bundle with its Info.plist and, where the tools exist (iconutil comes
# with Xcode), the icon as .icns made from the same PNGs.
set_target_properties(quipkeeper PROPERTIES
  MACOSX_BUNDLE TRUE
  MACOSX_BUNDLE_INFO_PLIST ${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in
  MACOSX_BUNDLE_GUI_IDENTIFIER com.quipkeeper.Quipkeeper
  MACOSX_BUNDLE_BUNDLE_NAME Quipkeeper
  MACOSX_BUNDLE_BUNDLE_VERSION ${QUIPKEEPER_BUILD_NUMBER}
  MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
  MACOSX_BUNDLE_ICON_FILE Quipkeeper.icns)
if(APPLE)
  set_target_properties(quipkeeper PROPERTIES OUTPUT_NAME Quipkeeper)
  find_program(QUIPKEEPER_ICONUTIL iconutil)
  if(QUIPKEEPER_ICONUTIL AND QUIPKEEPER_RSVG_CONVERT)
    set(iconset ${CMAKE_CURRENT_BINARY_DIR}/Quipkeeper.iconset)
    set(icns ${CMAKE_CURRENT_BINARY_DIR}/Quipkeeper.icns)
    set(iconset_commands)
    foreach(size 16 32 128 256 512)
      math(EXPR double "${size} * 2")
      list(APPEND iconset_commands
        COMMAND ${QUIPKEEPER_RSVG_CONVERT} -w ${size} -h ${size} -o ${iconset}/icon_${size}x${size}.png ${QUIPKEEPER_ICON_SVG}
        COMMAND ${QUIPKEEPER_RSVG_CONVERT} -w ${double} -h ${double} -o ${iconset}/icon_${size}x${size}@2x.png ${QUIPKEEPER_ICON_SVG})
    endforeach()
    add_custom_command(OUTPUT ${icns}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${iconset}
      ${iconset_commands}
      COMMAND ${QUIPKEEPER_ICONUTIL} -c icns -o ${icns} ${iconset}
      DEPENDS ${QUIPKEEPER_ICON_SVG}
      VERBATIM)
    set_source_files_properties(${icns} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
    target_sources(quipkeeper PRIVATE ${icns})
  else()
    message(STATUS "iconutil or rsvg-convert missing: the macOS bundle has no icon")
  endif()
endif()

install(TARGETS quipkeeper quipkeeper-cli
  BUNDLE DESTINATION .
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quipkeeper_window)
  # Exactly where the program looks for it: ../lib/quipkeeper from its own folder (not the
  # multiarch library folder, which is for shared libraries of other programs).
  install(TARGETS quipkeeper_window LIBRARY DESTINATION lib/quipkeeper)
endif()
