# Bad installs and bad input: the real game in spoiled copies of the data directory, each
# case under a private X server (needs Xvfb and xdotool).
add_test(NAME badinstall
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/badinstall/run_badinstall.sh $<TARGET_FILE:woolrun>
          ${WOOLRUN_DATA_DIR})
set_tests_properties(badinstall PROPERTIES TIMEOUT 600)
