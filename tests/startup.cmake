# Start-up of the real woolrun binary in small data directories the test makes: the
# installation check, the file-open error, and settings saved back when SDL cannot start.
add_test(NAME startup
  COMMAND ${CMAKE_COMMAND}
    -DWOOLRUN=$<TARGET_FILE:woolrun>
    -DDATA_DIR=${WOOLRUN_DATA_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/startup
    -P ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupCases.cmake)
set_tests_properties(startup PROPERTIES TIMEOUT 120)
