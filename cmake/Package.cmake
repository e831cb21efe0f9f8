# The Debian package: `cpack -G DEB` in the build directory (scripts/package does it all)
# makes woolrun_VERSION_ARCH.deb from the install rules, with /usr as the prefix, the
# binaries stripped, and the dependencies the game's libraries need found by
# dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME woolrun)
set(CPACK_PACKAGE_VENDOR "The Woolrun developers")
set(CPACK_PACKAGE_CONTACT "${WOOLRUN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down arcade racing game")
set(CPACK_PACKAGE_HOMEPAGE_URL ${WOOLRUN_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WOOLRUN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Welcome, not needed: the compatibility library scales the window; x11-utils tells the
# launcher the desktop's size and shows errors with xmessage when there is no better
# dialog program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl1.2-compat, x11-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description, below the summary line, as one paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drive a car along a tile-built country track from the first flag to the last
before the time runs out, past water, hills, rocks, trees, houses and sheep,
among slow traffic. Five tracks, sound effects and music, full screen or a
window that scales to the desktop with sharp pixels; played with the keyboard.")
include(CPack)
