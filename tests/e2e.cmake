# The whole game end to end: the real binary on a fresh copy of the generated data, driven
# with synthetic keys under a private X server.
add_test(NAME e2e_game
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_game.sh $<TARGET_FILE:woolrun>
          ${WOOLRUN_DATA_DIR} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(e2e_game PROPERTIES TIMEOUT 300)

# A track without its preview image, chosen with frames between the keys and in one pass.
add_test(NAME e2e_missing_preview
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/missing_preview.sh $<TARGET_FILE:woolrun>
          ${WOOLRUN_DATA_DIR} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(e2e_missing_preview PROPERTIES TIMEOUT 300)

# The wall clock set back in the middle of a race (libfaketime).
add_test(NAME e2e_clock_step
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/clock_step.sh $<TARGET_FILE:woolrun>
          ${WOOLRUN_DATA_DIR} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(e2e_clock_step PROPERTIES TIMEOUT 300)
