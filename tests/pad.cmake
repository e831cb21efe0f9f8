# The gamepad companion end to end: the real game and the real woolrun-pad under a private X
# server with a window manager, a virtual SDL controller loaded into the companion by the
# test shim, and the X server asked which keys are down after every way the companion's
# work can end. Needs what the companion needs (see src/pad) and X-Resource (libxres-dev).
if(NOT TARGET woolrun-pad)
  return()
endif()
find_package(PkgConfig QUIET)
pkg_check_modules(WOOLRUN_PAD_XRES QUIET IMPORTED_TARGET xres)
if(NOT WOOLRUN_PAD_XRES_FOUND)
  message(STATUS "X-Resource not found (Debian: libxres-dev): the gamepad tests are not built")
  return()
endif()

# The shim takes SDL 2's functions from the companion and links only the dynamic loader.
add_library(woolrun_pad_shim MODULE pad/VirtualPadShim.cpp)
target_include_directories(woolrun_pad_shim PRIVATE ${WOOLRUN_PAD_SDL2_INCLUDE_DIRS})
target_compile_options(woolrun_pad_shim PRIVATE ${WOOLRUN_PAD_SDL2_CFLAGS_OTHER})
target_link_libraries(woolrun_pad_shim PRIVATE ${CMAKE_DL_LIBS})
add_executable(woolrun_pad_xtool pad/PadXTool.cpp)
target_link_libraries(woolrun_pad_xtool PRIVATE PkgConfig::WOOLRUN_PAD_XRES
                      PkgConfig::WOOLRUN_PAD_X)

foreach(pad_case walk fullscreen race focus endings layouts refusals idle)
  add_test(NAME pad_${pad_case}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/pad/run_pad.sh ${pad_case}
            $<TARGET_FILE:woolrun> $<TARGET_FILE:woolrun-pad> $<TARGET_FILE:woolrun_pad_shim>
            $<TARGET_FILE:woolrun_pad_xtool> ${WOOLRUN_DATA_DIR} ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(pad_${pad_case} PROPERTIES TIMEOUT 300
    ENVIRONMENT WOOLRUN_SDL12_COMPAT_DIR=/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat)
endforeach()

# The same companion as the installed launcher starts it beside the game, on the classic
# library and the compatibility library's scaled window, and not at all with --no-gamepad.
# It installs this build, as the install tests do.
add_test(NAME pad_launcher
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/pad/launcher_pad.sh ${CMAKE_BINARY_DIR}
          $<TARGET_FILE:woolrun_pad_shim> $<TARGET_FILE:woolrun_pad_xtool>
          ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(pad_launcher PROPERTIES TIMEOUT 300 RESOURCE_LOCK woolrun_install_manifest
  ENVIRONMENT WOOLRUN_SDL12_COMPAT_DIR=/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat)
