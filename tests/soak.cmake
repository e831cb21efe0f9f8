# The key soak's tool (scripts/soak-keys runs the soak; it is too long for ctest): which
# files of the game's track directory open, so that the soak counts the races of each
# track.
add_executable(woolrun_open_watch ${CMAKE_CURRENT_SOURCE_DIR}/soak/OpenWatch.cpp)

# In a build with AddressSanitizer: quitting in the screens that outlive a quit request's
# moment leaves no leak report (the sanitizer stage runs the other script tests without
# the leak checker).
if(WOOLRUN_SANITIZE MATCHES address)
  add_test(NAME quit_leaks
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/soak/quit_leaks.sh $<TARGET_FILE:woolrun>
            ${WOOLRUN_DATA_DIR})
  set_tests_properties(quit_leaks PROPERTIES TIMEOUT 300)
endif()
