# Runs woolrun in fresh data directories and checks its exit code, its report on standard
# error and the settings file it leaves. Run with cmake -P; WOOLRUN, DATA_DIR and WORK_DIR
# are given on the command line.
#
# Every case runs without an X display (and with SDL held to its X11 driver, so that it
# cannot fall back to a text-mode one): the checks happen before a window would open, or
# are about SDL failing to start.
cmake_minimum_required(VERSION 3.19)

function(fail case message)
  message(SEND_ERROR "${case}: ${message}")
endfunction()

# A new empty data directory with a sprites/ folder; its real path, as the game sees it.
function(fresh_data_dir case out)
  set(dir "${WORK_DIR}/${case}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}/sprites")
  file(REAL_PATH "${dir}" real)
  set(${out} "${real}" PARENT_SCOPE)
endfunction()

# Runs the game in dir; sets run_code and run_error in the caller.
function(run_game dir)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
            "${WOOLRUN}"
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE code
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error
    TIMEOUT 30)
  set(run_code "${code}" PARENT_SCOPE)
  set(run_error "${error}" PARENT_SCOPE)
endfunction()

function(expect_report case expected)
  if(NOT run_code STREQUAL "1")
    fail(${case} "exit code ${run_code}, expected 1")
  endif()
  string(FIND "${run_error}" "Application Error: ${expected}\n" at)
  if(at EQUAL -1)
    fail(${case} "standard error was:\n${run_error}\nexpected the report: ${expected}")
  endif()
endfunction()

function(expect_no_settings case dir)
  if(EXISTS "${dir}/settings.cfg")
    fail(${case} "settings.cfg was written")
  endif()
endfunction()

function(expect_settings case dir expected)
  if(NOT EXISTS "${dir}/settings.cfg" OR IS_DIRECTORY "${dir}/settings.cfg")
    fail(${case} "no settings.cfg was written")
    return()
  endif()
  file(READ "${dir}/settings.cfg" written HEX)
  file(WRITE "${dir}/expected.cfg" "${expected}")
  file(READ "${dir}/expected.cfg" wanted HEX)
  if(NOT written STREQUAL wanted)
    fail(${case} "settings.cfg holds ${written}, expected ${wanted}")
  endif()
endfunction()

# Carriage returns, which CMake strings cannot spell directly.
string(ASCII 13 CR)
set(CRLF "${CR}\n")

# 1. A copyright file whose checksum is wrong (5 bytes: shorter than the checksum step,
#    so it sums to the seed alone).
fresh_data_dir(wrong_checksum dir)
file(WRITE "${dir}/sprites/copyright.dat" "hello")
run_game("${dir}")
expect_report(wrong_checksum "Installation invalid.")
expect_no_settings(wrong_checksum "${dir}")

# 2. No copyright file at all: the file-open error with the full path.
fresh_data_dir(missing_copyright dir)
run_game("${dir}")
expect_report(missing_copyright
  "Cannot open file \"${dir}/sprites/copyright.dat\". No such file or directory.")
expect_no_settings(missing_copyright "${dir}")

# The generated copyright file passes the installation check.
set(copyright "${DATA_DIR}/sprites/copyright.dat")
if(NOT EXISTS "${copyright}")
  message(FATAL_ERROR "the generated data has no ${copyright}")
endif()

# 3. A good installation but no display: SDL cannot start, and the settings are still
#    read and saved back; no file gives the defaults.
fresh_data_dir(no_display dir)
file(COPY "${copyright}" DESTINATION "${dir}/sprites")
run_game("${dir}")
expect_report(no_display "Could not initialise SDL.")
expect_settings(no_display "${dir}" "fullscreen=0${CRLF}sound=1${CRLF}music=1${CRLF}")

# 4. The same with choices on file: they come back unchanged, and the file, which holds
#    them already, is left as the player wrote it.
fresh_data_dir(no_display_settings dir)
file(COPY "${copyright}" DESTINATION "${dir}/sprites")
file(WRITE "${dir}/settings.cfg" "Fullscreen=1\nsound=0\n\nmusic=1")
run_game("${dir}")
expect_report(no_display_settings "Could not initialise SDL.")
expect_settings(no_display_settings "${dir}" "Fullscreen=1\nsound=0\n\nmusic=1")

# 5. A settings file that cannot be written (a directory in its place; the tests may run
#    as root, so permissions would not stop it): that error is what gets reported.
fresh_data_dir(unwritable_settings dir)
file(COPY "${copyright}" DESTINATION "${dir}/sprites")
file(MAKE_DIRECTORY "${dir}/settings.cfg")
run_game("${dir}")
expect_report(unwritable_settings
  "Cannot create file \"${dir}/settings.cfg\". Is a directory.")
