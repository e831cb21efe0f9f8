# Installing, the launcher, the Debian packages and scripts/play (need Xvfb, xdotool and,
# for the packages, the tools of WOOLRUN_TEST_PACKAGES in scripts/lib.sh). The tests that
# install from this build share its install manifest, so they run one at a time.
# package_reproducible builds the packages twice from copies of the source on every core,
# so it runs alone, where its load cannot upset the timing of the tests that play.
set(WOOLRUN_INSTALL_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/install)
add_test(NAME install_launcher
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/run_install.sh ${CMAKE_BINARY_DIR})
add_test(NAME launcher_table
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/launcher_table.sh ${CMAKE_BINARY_DIR})
add_test(NAME package_deb
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/run_package.sh ${CMAKE_BINARY_DIR})
add_test(NAME play_missing_package
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/play_missing.sh ${CMAKE_SOURCE_DIR})
add_test(NAME package_reproducible
         COMMAND bash ${WOOLRUN_INSTALL_TESTS}/package_reproducible.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(install_launcher launcher_table package_deb PROPERTIES
                     TIMEOUT 300 RESOURCE_LOCK woolrun_install_manifest)
set_tests_properties(package_reproducible PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
