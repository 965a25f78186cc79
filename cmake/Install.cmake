# What `cmake --install` puts where, and the two Debian packages made from it (`cpack -G DEB`):
# linkrake-cli (component cli) needs only libc, libstdc++, uriparser and libcurl; linkrake
# (component gui) is the window with its desktop files and needs Qt.
include(GNUInstallDirs)

set(LINKRAKE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(LINKRAKE_APP_ID example.morvane.Linkrake)
set(LINKRAKE_GEN_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${LINKRAKE_GEN_DIR})

# Debian keeps manual pages and changelogs compressed; -n leaves the name and time out, so the
# bytes repeat from build to build.
function(linkrake_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
endfunction()

# Each package carries the licence as Debian's machine-readable copyright file, and its changelog.
linkrake_gzip(${LINKRAKE_PACKAGING_DIR}/changelog ${LINKRAKE_GEN_DIR}/changelog.Debian.gz)
linkrake_gzip(${LINKRAKE_PACKAGING_DIR}/linkrake-cli.1 ${LINKRAKE_GEN_DIR}/linkrake-cli.1.gz)
set(LINKRAKE_GENERATED ${LINKRAKE_GEN_DIR}/changelog.Debian.gz ${LINKRAKE_GEN_DIR}/linkrake-cli.1.gz)

# The command-line tool.
install(TARGETS linkrake-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${LINKRAKE_GEN_DIR}/linkrake-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)
install(FILES ${LINKRAKE_PACKAGING_DIR}/copyright ${LINKRAKE_GEN_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkrake-cli COMPONENT cli)
install(FILES ${LINKRAKE_PACKAGING_DIR}/lintian/linkrake-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT cli)

if(LINKRAKE_GUI)
  install(TARGETS Linkrake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  linkrake_gzip(${LINKRAKE_PACKAGING_DIR}/Linkrake.1 ${LINKRAKE_GEN_DIR}/Linkrake.1.gz)
  list(APPEND LINKRAKE_GENERATED ${LINKRAKE_GEN_DIR}/Linkrake.1.gz)
  install(FILES ${LINKRAKE_GEN_DIR}/Linkrake.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT gui)
  install(FILES ${LINKRAKE_PACKAGING_DIR}/copyright ${LINKRAKE_GEN_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkrake COMPONENT gui)
  install(FILES ${LINKRAKE_PACKAGING_DIR}/lintian/linkrake
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT gui)
  install(FILES ${LINKRAKE_PACKAGING_DIR}/${LINKRAKE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${LINKRAKE_PACKAGING_DIR}/${LINKRAKE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)

  # The program icon exists once, as the 32x32 XPM the window itself shows; every size of the
  # desktop's icon theme, and a scalable SVG, are made from it at build time.
  add_executable(linkrake_icon_export ${LINKRAKE_PACKAGING_DIR}/IconExport.cpp)
  target_link_libraries(linkrake_icon_export PRIVATE Qt6::Gui)
  set_target_properties(linkrake_icon_export PROPERTIES AUTOMOC OFF AUTORCC OFF)
  set(LINKRAKE_ICON_SIZES 16 24 32 48 64 128 256)
  set(LINKRAKE_ICON_DIR ${LINKRAKE_GEN_DIR}/icons)
  set(LINKRAKE_ICON_FILES ${LINKRAKE_ICON_DIR}/scalable/apps/${LINKRAKE_APP_ID}.svg)
  foreach(size ${LINKRAKE_ICON_SIZES})
    list(APPEND LINKRAKE_ICON_FILES ${LINKRAKE_ICON_DIR}/${size}x${size}/apps/${LINKRAKE_APP_ID}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${LINKRAKE_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:linkrake_icon_export> ${PROJECT_SOURCE_DIR}/src/res/icons/icon128.xpm
            ${LINKRAKE_ICON_DIR} ${LINKRAKE_APP_ID} ${LINKRAKE_ICON_SIZES}
    DEPENDS linkrake_icon_export ${PROJECT_SOURCE_DIR}/src/res/icons/icon128.xpm
    COMMENT "Making the desktop icons from the program icon")
  list(APPEND LINKRAKE_GENERATED ${LINKRAKE_ICON_FILES})
  install(DIRECTORY ${LINKRAKE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
          COMPONENT gui)

  # The help page F1 opens, with whatever it shows beside it.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/about/help/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkrake COMPONENT gui
          FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png")
endif()
add_custom_target(linkrake_install_files ALL DEPENDS ${LINKRAKE_GENERATED})

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(LINKRAKE_GUI)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
# Texts reach the packages as written (the descriptions quote <a href=").
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME linkrake)
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "Linkrake developers <linkrake@morvane.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Linkrake developers <linkrake@morvane.example>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The libraries each program links come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Each description's first line is the package's summary.
set(LINKRAKE_DESCRIPTION_BODY
  "Linkrake reads a saved web page, or downloads one by its address, and lists\n"
  "every link in it that begins with <a href=\", http:// or ftp://, optionally\n"
  "without duplicates and without links that contain a given text. The list can\n"
  "be saved as plain text, as an HTML page of anchors, or as a download list.\n")
set(CPACK_DEBIAN_CLI_PACKAGE_NAME linkrake-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION web)
# The tool loads libcurl only when it downloads, so its binary does not name it.
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "libcurl4")
string(CONCAT CPACK_DEBIAN_CLI_DESCRIPTION
  "list the links in web pages from the command line\n" ${LINKRAKE_DESCRIPTION_BODY}
  "\n"
  "This package holds linkrake-cli, the command-line tool, for scripts and\n"
  "pipelines. It needs no graphical libraries.")
set(CPACK_DEBIAN_GUI_PACKAGE_NAME linkrake)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION web)
# The About box's link and the help page open in the desktop's browser.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "linkrake-cli, xdg-utils")
string(CONCAT CPACK_DEBIAN_GUI_DESCRIPTION
  "pull the links out of web pages\n" ${LINKRAKE_DESCRIPTION_BODY}
  "\n"
  "This package holds Linkrake, the desktop window. The command-line tool is in\n"
  "the package linkrake-cli.")
include(CPack)
