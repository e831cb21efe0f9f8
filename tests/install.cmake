# Installs into a temporary prefix and plays through the launcher (needs Xvfb, xdotool).
add_test(NAME install_launcher
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/run_install.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_launcher PROPERTIES TIMEOUT 180)
