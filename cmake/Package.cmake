# The Debian packages: packaging/debs.sh makes them from this build's install rules
# (scripts/package does it all, with Debian's build flags). This gives it what the build
# knows: the control file with its maintainer and homepage, and where the data, the
# documents and the gamepad companion lie in a package's tree, whose prefix is /usr.
configure_file(${CMAKE_SOURCE_DIR}/packaging/control.in ${WOOLRUN_PACKAGING}/control @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debs.env.in ${WOOLRUN_PACKAGING}/debs.env @ONLY)
