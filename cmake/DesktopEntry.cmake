# Included by the install step: writes the desktop entry for the prefix being installed
# to. On /usr and /usr/local the launcher's games directory is on every player's PATH;
# anywhere else (~/.local, /opt/...) the menu must be told where the launcher is.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
  set(WOOLRUN_DESKTOP_EXEC woolrun)
  set(WOOLRUN_DESKTOP_TRYEXEC woolrun)
else()
  set(WOOLRUN_DESKTOP_TRYEXEC "${WOOLRUN_LAUNCHER}")
  set(WOOLRUN_DESKTOP_EXEC "${WOOLRUN_LAUNCHER}")
  # Exec splits at spaces unless the program is quoted; TryExec is taken whole.
  if(WOOLRUN_LAUNCHER MATCHES " ")
    set(WOOLRUN_DESKTOP_EXEC "\"${WOOLRUN_LAUNCHER}\"")
  endif()
endif()
configure_file("${WOOLRUN_DESKTOP_IN}" "${WOOLRUN_DESKTOP_OUT}" @ONLY)
