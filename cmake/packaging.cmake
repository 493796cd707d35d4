# Binary packages made with CPack: "cpack -G DEB" (or "cmake --build . --target package") in the
# build directory writes brakon_<version>_<arch>.deb; "cpack -G TGZ" a plain archive of the
# install tree.
#
# The package holds the files of "cmake --install" under the configured prefix, because the
# game's data directory is compiled into it: configure with -DCMAKE_INSTALL_PREFIX=/usr for a
# package that installs into /usr.

set(CPACK_PACKAGE_NAME brakon)
set(CPACK_PACKAGE_VENDOR "The Brakon developers")
set(CPACK_PACKAGE_CONTACT "The Brakon developers <dev@brakon.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Soldiers and armoured vehicles march in from the left towards the breach line\n\
in front of the oil works. Stop them with the rifle (left mouse button) and a\n\
few grenades (right mouse button) before the first one gets through. The best\n\
game's kills and points are kept between runs.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "TGZ")
if(EXISTS /usr/bin/dpkg)
    list(APPEND CPACK_GENERATOR DEB)
endif()

# Stage the install with DESTDIR and the real prefix, so that every install rule, also one with
# an absolute destination and the score file's install(CODE), lands in the package and never on
# the packaging machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

# Debian.
set(CPACK_DEBIAN_PACKAGE_NAME brakon)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Brakon developers <dev@brakon.invalid>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The dependencies are worked out from the game when it is packed (cmake/deb-staging.cmake):
# dpkg-shlibdeps's list, with sdl12-compat allowed in place of the classic SDL 1.2. Debian's
# first sdl12-compat package, whose shlibs name this version, is the oldest that can stand in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(BRAKON_DEB_SDL12_COMPAT_VERSION 1.2.60 CACHE STRING
    "Oldest libsdl1.2-compat that the Debian package accepts in place of libsdl1.2debian")

# The score file. Its content changes as people play, so the package must neither ship it as an
# ordinary file (an upgrade would put the empty one back) nor as a conffile (those belong in
# /etc, and dpkg would ask about a "modified configuration" after every good game). Variable
# game data belongs in /var/games: the package ships, in place of the data directory's score
# file, a link to BRAKON_DEB_SCORE_DIR/brakon.scores, and its postinst creates that file only
# when it is missing, so upgrades and reinstalls keep the results; only a purge removes them.
set(BRAKON_DEB_SCORE_DIR /var/games/brakon CACHE PATH
    "Directory of the shared score file of the Debian package")
set(brakon_deb_control "${CMAKE_BINARY_DIR}/debian")
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/postinst.in ${brakon_deb_control}/postinst @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/postrm.in ${brakon_deb_control}/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${brakon_deb_control}/postinst;${brakon_deb_control}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Rearranges the staged files for the Debian package (see cmake/deb-staging.cmake).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb-staging.cmake")
set(CPACK_BRAKON_DATA_DIR "${BRAKON_DATA_DIR}")
set(CPACK_BRAKON_SCORE_DIR "${BRAKON_DEB_SCORE_DIR}")
set(CPACK_BRAKON_DOC_DIR "${CMAKE_INSTALL_FULL_DOCDIR}")
set(CPACK_BRAKON_LAUNCHER "${BRAKON_INSTALL_FULL_BINDIR}/brakon")
set(CPACK_BRAKON_GAME "${BRAKON_INSTALL_FULL_GAMEDIR}/brakon")
set(CPACK_BRAKON_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_BRAKON_SDL12_COMPAT_VERSION "${BRAKON_DEB_SDL12_COMPAT_VERSION}")

# Every player records results in the one shared score file, which belongs to group games: the
# packed launcher, which players start and which links the C library alone, is made setgid games
# (cmake/deb-setgid.cmake). It opens that file, gives the group up for good and starts the game,
# which is no setgid program at all (src/host/desktop/launcher.cpp).
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb-setgid.cmake")

include(CPack)
