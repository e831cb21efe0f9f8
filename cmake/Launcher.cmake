# The launcher, installed as games/woolrun: a small program on Xlib and RandR that shares
# the settings file's code with the game (src/common). Where the installed parts lie is
# fixed here, relative to the launcher, so that an installed tree can be moved as a whole;
# Install.cmake installs them there.
set(WOOLRUN_INSTALL_LAUNCHER_DIR games CACHE STRING "Where the launcher goes, under the prefix")
set(WOOLRUN_INSTALL_GAME_DIR lib/games/woolrun CACHE STRING "Where the game program goes")
set(WOOLRUN_INSTALL_DATA_DIR share/games/woolrun CACHE STRING "Where the game data goes")
set(WOOLRUN_SDL12_COMPAT_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat)
# What the gamepad companion (woolrun-pad, beside the game) cannot start without.
set(WOOLRUN_GAMEPAD_LIBRARY libSDL2-2.0.so.0)
file(RELATIVE_PATH WOOLRUN_LAUNCHER_TO_GAME /prefix/${WOOLRUN_INSTALL_LAUNCHER_DIR}
     /prefix/${WOOLRUN_INSTALL_GAME_DIR}/woolrun)
file(RELATIVE_PATH WOOLRUN_LAUNCHER_TO_DATA /prefix/${WOOLRUN_INSTALL_LAUNCHER_DIR}
     /prefix/${WOOLRUN_INSTALL_DATA_DIR})

find_library(XRANDR_LIB Xrandr REQUIRED)
file(GLOB WOOLRUN_LAUNCHER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/launcher/*.cpp)
list(REMOVE_ITEM WOOLRUN_LAUNCHER_SOURCES ${CMAKE_SOURCE_DIR}/src/launcher/Main.cpp
     ${CMAKE_SOURCE_DIR}/src/launcher/Places.cpp)
add_library(woolrun_launcher STATIC ${WOOLRUN_LAUNCHER_SOURCES})
target_include_directories(woolrun_launcher PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(woolrun_launcher PUBLIC woolrun_common ${XRANDR_LIB} ${X11_LIB}
                      ${CMAKE_DL_LIBS})

# add_woolrun_launcher(TARGET DIRECTORY COMPAT_DIR GAMEPAD_LIBRARY): the launcher program
# as DIRECTORY/woolrun. The installed one is woolrun-launcher; tests make others that
# look for the optional libraries where there are none.
function(add_woolrun_launcher target directory compat_dir gamepad_library)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/src/launcher/Main.cpp
                           ${CMAKE_SOURCE_DIR}/src/launcher/Places.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME woolrun
                        RUNTIME_OUTPUT_DIRECTORY ${directory})
  target_link_libraries(${target} PRIVATE woolrun_launcher)
  target_compile_definitions(${target} PRIVATE
    WOOLRUN_VERSION="${PROJECT_VERSION}"
    WOOLRUN_LAUNCHER_TO_GAME="${WOOLRUN_LAUNCHER_TO_GAME}"
    WOOLRUN_LAUNCHER_TO_DATA="${WOOLRUN_LAUNCHER_TO_DATA}"
    WOOLRUN_SDL12_COMPAT_DIR="${compat_dir}"
    WOOLRUN_GAMEPAD_LIBRARY="${gamepad_library}")
endfunction()
add_woolrun_launcher(woolrun-launcher ${CMAKE_BINARY_DIR}/launcher ${WOOLRUN_SDL12_COMPAT_DIR}
                     ${WOOLRUN_GAMEPAD_LIBRARY})
