# Every way of ending the game in every kind of screen: the real binary under a private X
# server with a window manager (needs Xvfb, openbox, xdotool, x11-utils and imagemagick).
add_test(NAME quit_matrix
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/quit/run_quit_matrix.sh $<TARGET_FILE:woolrun>
          ${WOOLRUN_DATA_DIR})
set_tests_properties(quit_matrix PROPERTIES TIMEOUT 600)
