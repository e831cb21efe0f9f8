# Included by the install step before anything is installed: adds to
# WOOLRUN_CREATED_DIRS_FILE every directory of WOOLRUN_INSTALL_DIRS and of the icon tree
# WOOLRUN_ICON_TREE (and their parents) that does not exist yet, so that uninstalling
# removes what installing made and no more.
# A staged install (DESTDIR, as when making the package) is removed by the package
# manager, not by the uninstall target.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
# What an earlier install to the same prefix made counts too (the directories exist by
# now); the manifest, like this list, is about the latest prefix only.
set(created)
if(EXISTS "${WOOLRUN_CREATED_DIRS_FILE}")
  file(STRINGS "${WOOLRUN_CREATED_DIRS_FILE}" earlier)
  foreach(dir IN LISTS earlier)
    string(FIND "${dir}/" "${CMAKE_INSTALL_PREFIX}/" at)
    if(at EQUAL 0)
      list(APPEND created "${dir}")
    endif()
  endforeach()
endif()
# The icon sizes are known once the icons are made.
file(GLOB icon_dirs LIST_DIRECTORIES true RELATIVE "${WOOLRUN_ICON_TREE}" "${WOOLRUN_ICON_TREE}/*/apps")
foreach(dir IN LISTS icon_dirs)
  list(APPEND WOOLRUN_INSTALL_DIRS "share/icons/hicolor/${dir}")
endforeach()
foreach(dir IN LISTS WOOLRUN_INSTALL_DIRS)
  while(NOT dir STREQUAL "")
    if(NOT EXISTS "${CMAKE_INSTALL_PREFIX}/${dir}")
      list(APPEND created "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
if(NOT EXISTS "${CMAKE_INSTALL_PREFIX}")
  list(APPEND created "${CMAKE_INSTALL_PREFIX}")
endif()
# The game's own directories are the game's, even when an older install left them.
foreach(dir IN LISTS WOOLRUN_OWN_DIRS)
  list(APPEND created "${CMAKE_INSTALL_PREFIX}/${dir}")
endforeach()
list(REMOVE_DUPLICATES created)
list(JOIN created "\n" text)
file(WRITE "${WOOLRUN_CREATED_DIRS_FILE}" "${text}\n")
