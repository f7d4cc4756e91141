# The Debian package that `make package` builds. Its dependencies are the libraries the two
# programs link, as dpkg-shlibdeps finds them; the package carries no maintainer scripts, since
# dpkg's triggers refresh the menu, icon and manual page caches.
set(FERNWERK_MAINTAINER "Fernwerk developers <fernwerk@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fernwerk)
set(CPACK_PACKAGE_VENDOR "Fernwerk developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puts the number of each incoming call into WhatsApp")
set(CPACK_PACKAGE_DESCRIPTION "Fernwerk listens for the UDP datagram that a telephone system or
call monitor on the local network sends for every incoming call. It
takes the caller's number out of the datagram, logs it, puts it on the
clipboard and, in automatic mode, types it into one of up to six
WhatsApp windows on the same desktop by replaying a recorded
sequence of clicks, key presses and waits.

It types on X11 desktops and on GNOME's Wayland sessions; there it
needs its GNOME Shell extension, which the package installs and each
user enables once (gnome-extensions enable fernwerk@fernwerk.de).

The package also holds fernwerk-anruf, which sends a test call.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FERNWERK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's text is laid out for Tahoma, which fonts-wine ships; without it a narrower
# substitute is used.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Copyright notice and changelog belong to the package, not to every installation.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/add-docs.cmake)
set(CPACK_FERNWERK_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)

include(CPack)
