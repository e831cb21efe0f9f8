# Installing the game: the executable under lib/woolrun, the data under
# share/woolrun/data, a launcher in bin that gives each player a data directory of their
# own, a desktop entry and icons.
include(GNUInstallDirs)

set(WOOLRUN_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${WOOLRUN_ICON_DIR}/stamp
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:woolrun-data> -DICON_DIR=${WOOLRUN_ICON_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/Icons.cmake
  DEPENDS woolrun-data ${CMAKE_SOURCE_DIR}/cmake/Icons.cmake
  COMMENT "Making the desktop icons")
add_custom_target(icons ALL DEPENDS ${WOOLRUN_ICON_DIR}/stamp)

install(TARGETS woolrun RUNTIME DESTINATION lib/woolrun)
install(DIRECTORY ${WOOLRUN_DATA_DIR}/ DESTINATION share/woolrun/data
        PATTERN settings.cfg EXCLUDE)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/woolrun-launcher DESTINATION bin RENAME woolrun)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/woolrun.desktop DESTINATION share/applications)
install(DIRECTORY ${WOOLRUN_ICON_DIR}/hicolor DESTINATION share/icons)
