# Installing the game in Debian's layout for games: the launcher in games/, the game
# itself in lib/games/woolrun, its data in share/games/woolrun, with a desktop entry,
# icons, AppStream metadata, a manual page and the documents. The same layout serves
# every prefix; the launcher finds the rest relative to itself.
include(GNUInstallDirs)

# The places of the launcher, the game and its data are fixed in Launcher.cmake.
set(WOOLRUN_INSTALL_DOC_DIR share/doc/woolrun)
set(WOOLRUN_APP_ID io.github.woolrun.Woolrun)
set(WOOLRUN_HOMEPAGE https://github.com/woolrun/woolrun)
set(WOOLRUN_SCREENSHOT_URL https://raw.githubusercontent.com/woolrun/woolrun/main/docs/screenshots)

# The changelog is the one home of the release date, and it must name this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG WOOLRUN_NEWEST_RELEASE REGEX "^## " LIMIT_COUNT 1)
if(NOT WOOLRUN_NEWEST_RELEASE MATCHES "^## ([0-9.]+) \\(([0-9-]+)\\)$")
  message(FATAL_ERROR "CHANGELOG: the newest entry must read \"## VERSION (YYYY-MM-DD)\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG names ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(WOOLRUN_RELEASE_DATE ${CMAKE_MATCH_2})

set(WOOLRUN_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
find_program(WOOLRUN_OPTIPNG optipng)
if(NOT WOOLRUN_OPTIPNG)
  message(STATUS "optipng not found: the icons are installed as the generator writes them")
endif()
add_custom_command(
  OUTPUT ${WOOLRUN_ICON_DIR}/stamp
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:woolrun-data> -DICON_DIR=${WOOLRUN_ICON_DIR}
          -DOPTIPNG=${WOOLRUN_OPTIPNG} -P ${CMAKE_SOURCE_DIR}/cmake/Icons.cmake
  DEPENDS woolrun-data ${CMAKE_SOURCE_DIR}/cmake/Icons.cmake
  COMMENT "Making the desktop icons")
add_custom_target(icons ALL DEPENDS ${WOOLRUN_ICON_DIR}/stamp)

set(WOOLRUN_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/woolrun.metainfo.xml.in
               ${WOOLRUN_PACKAGING}/${WOOLRUN_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${WOOLRUN_PACKAGING}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/woolrun.6.in ${WOOLRUN_PACKAGING}/woolrun.6 @ONLY)
include(${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake)

# Manual page and changelog go compressed, as Debian wants them (-n: no time stamp).
add_custom_command(
  OUTPUT ${WOOLRUN_PACKAGING}/woolrun.6.gz ${WOOLRUN_PACKAGING}/changelog.gz
  COMMAND gzip -9nc ${WOOLRUN_PACKAGING}/woolrun.6 > ${WOOLRUN_PACKAGING}/woolrun.6.gz
  COMMAND gzip -9nc ${WOOLRUN_PACKAGING}/changelog > ${WOOLRUN_PACKAGING}/changelog.gz
  DEPENDS ${WOOLRUN_PACKAGING}/woolrun.6 ${WOOLRUN_PACKAGING}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(documents ALL
                  DEPENDS ${WOOLRUN_PACKAGING}/woolrun.6.gz ${WOOLRUN_PACKAGING}/changelog.gz)

# Before anything is installed: the directories this installation is about to create, so
# that the uninstall target removes them again and no others.
set(WOOLRUN_INSTALL_DIRS ${WOOLRUN_INSTALL_LAUNCHER_DIR} ${WOOLRUN_INSTALL_GAME_DIR}
    ${WOOLRUN_INSTALL_DATA_DIR} ${WOOLRUN_INSTALL_DOC_DIR} share/applications share/metainfo
    share/man/man6 share/icons/hicolor)
set(WOOLRUN_CREATED_DIRS_FILE ${CMAKE_BINARY_DIR}/install_directories.txt)
install(CODE "
  set(WOOLRUN_INSTALL_DIRS \"${WOOLRUN_INSTALL_DIRS}\")
  set(WOOLRUN_CREATED_DIRS_FILE \"${WOOLRUN_CREATED_DIRS_FILE}\")
  set(WOOLRUN_OWN_DIRS \"${WOOLRUN_INSTALL_GAME_DIR};${WOOLRUN_INSTALL_DATA_DIR};${WOOLRUN_INSTALL_DOC_DIR}\")
  set(WOOLRUN_ICON_TREE \"${WOOLRUN_ICON_DIR}/hicolor\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDirs.cmake\")")

install(TARGETS woolrun RUNTIME DESTINATION ${WOOLRUN_INSTALL_GAME_DIR})
if(TARGET woolrun-pad)
  install(TARGETS woolrun-pad DESTINATION ${WOOLRUN_INSTALL_GAME_DIR})
endif()
install(DIRECTORY ${WOOLRUN_DATA_DIR}/ DESTINATION ${WOOLRUN_INSTALL_DATA_DIR}
        PATTERN settings.cfg EXCLUDE)
install(TARGETS woolrun-launcher RUNTIME DESTINATION ${WOOLRUN_INSTALL_LAUNCHER_DIR})
install(DIRECTORY ${WOOLRUN_ICON_DIR}/hicolor DESTINATION share/icons)
install(FILES ${WOOLRUN_PACKAGING}/${WOOLRUN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${WOOLRUN_PACKAGING}/woolrun.6.gz DESTINATION share/man/man6)
install(FILES ${WOOLRUN_PACKAGING}/copyright ${WOOLRUN_PACKAGING}/changelog.gz
              ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${WOOLRUN_INSTALL_DOC_DIR})

# The desktop entry is made at install time, when the prefix is known.
install(CODE "
  set(WOOLRUN_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${WOOLRUN_INSTALL_LAUNCHER_DIR}/woolrun\")
  set(WOOLRUN_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/packaging/woolrun.desktop.in\")
  set(WOOLRUN_DESKTOP_OUT \"${WOOLRUN_PACKAGING}/woolrun.desktop\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/DesktopEntry.cmake\")")
install(FILES ${WOOLRUN_PACKAGING}/woolrun.desktop DESTINATION share/applications)

# Uninstalling: every file in the install manifest, then the directories the
# installation created once they are empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DCREATED=${WOOLRUN_CREATED_DIRS_FILE} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed game")
