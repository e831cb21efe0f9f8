# Installing, the launcher, the Debian packages and scripts/play (need Xvfb, xdotool and,
# for the packages, the tools of WOOLRUN_TEST_PACKAGES in scripts/lib.sh). The tests that
# install from this build share its install manifest, so they run one at a time.
# package_reproducible builds the packages twice from copies of the source on every core,
# so it runs alone, where its load cannot upset the timing of the tests that play.
set(WOOLRUN_INSTALL_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/install)
add_test(NAME install_launcher
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/run_install.sh ${CMAKE_BINARY_DIR})
# The launcher as on a machine with neither libsdl1.2-compat nor SDL 2.
add_woolrun_launcher(woolrun-launcher-bare ${CMAKE_CURRENT_BINARY_DIR}/bare-launcher
                     /nonexistent/sdl12-compat libSDL2-2.0-not-installed.so.0)
add_test(NAME launcher_table
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/launcher_table.sh ${CMAKE_BINARY_DIR}
                 $<TARGET_FILE:woolrun-launcher-bare> ${WOOLRUN_SDL12_COMPAT_DIR})
# A stand-in for the gamepad companion that records how the launcher started it.
add_executable(woolrun-pad-stand-in ${WOOLRUN_INSTALL_TESTS}/PadStandIn.cpp)
add_test(NAME launcher_companion
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/launcher_companion.sh ${CMAKE_BINARY_DIR}
                 $<TARGET_FILE:woolrun-launcher-bare> $<TARGET_FILE:woolrun-pad-stand-in>)
add_test(NAME package_deb
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/run_package.sh ${CMAKE_BINARY_DIR})
add_test(NAME keys_by_position
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/keys_by_position.sh ${CMAKE_BINARY_DIR})
add_test(NAME window_fit
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/window_fit.sh ${CMAKE_BINARY_DIR})
add_test(NAME launcher_documents
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/launcher_documents.sh
                 $<TARGET_FILE:woolrun-launcher> ${CMAKE_BINARY_DIR}/packaging/woolrun.6)
add_test(NAME play_missing_package
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/play_missing.sh ${CMAKE_SOURCE_DIR})
add_test(NAME package_reproducible
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/package_reproducible.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(install_launcher launcher_table launcher_companion keys_by_position
                     window_fit package_deb PROPERTIES
                     TIMEOUT 300 RESOURCE_LOCK woolrun_install_manifest)
set_tests_properties(package_reproducible PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
