# Run by CPack after it has staged the install tree and before it packs it. For the Debian
# package it replaces the empty score file of the data directory with a link to the shared score
# file in /var/games (which the postinst creates), puts in the documents Debian expects, strips
# what Debian's own tools strip, makes sure that the launcher, which the package makes setgid,
# needs no library but the C library, and works out the package's dependencies from both
# programs.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(data_dir "${root}${CPACK_BRAKON_DATA_DIR}")
set(doc_dir "${root}${CPACK_BRAKON_DOC_DIR}")
set(launcher "${root}${CPACK_BRAKON_LAUNCHER}")
set(game "${root}${CPACK_BRAKON_GAME}")
foreach(program IN ITEMS "${launcher}" "${game}")
    if(NOT EXISTS "${program}")
        message(FATAL_ERROR "The staged package has no ${program}")
    endif()
endforeach()
if(NOT EXISTS "${data_dir}brakon.scores")
    message(FATAL_ERROR "The staged package has no score file in ${data_dir}")
endif()
file(REMOVE "${data_dir}brakon.scores")
file(MAKE_DIRECTORY "${root}${CPACK_BRAKON_SCORE_DIR}")
file(CREATE_LINK "${CPACK_BRAKON_SCORE_DIR}/brakon.scores" "${data_dir}brakon.scores" SYMBOLIC)

# The licence goes into the machine-readable copyright file, which Debian installs in its place,
# and the changelog of a native package is changelog.gz.
file(REMOVE "${doc_dir}/LICENSE")
file(COPY_FILE "${CPACK_BRAKON_SOURCE_DIR}/dist/debian/copyright" "${doc_dir}/copyright")
execute_process(
    COMMAND gzip -9 -n -c "${CPACK_BRAKON_SOURCE_DIR}/dist/debian/changelog"
    OUTPUT_FILE "${doc_dir}/changelog.gz"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not compress the changelog: ${result}")
endif()
foreach(path IN ITEMS "${doc_dir}/copyright" "${doc_dir}/changelog.gz")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# CPack's strip keeps the compiler's notes, which say nothing to a player.
execute_process(
    COMMAND strip --remove-section=.comment --remove-section=.note "${launcher}" "${game}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not strip ${launcher} and ${game}: ${result}")
endif()

# Every library a program needs runs its constructors before main, so a library of the setgid
# launcher would run with the group that may write every player's results. The C library alone
# is allowed (whose name is libc.so.6 on most architectures, libc.so.6.1 on a few).
execute_process(COMMAND readelf --dynamic "${launcher}"
    OUTPUT_VARIABLE dynamic
    RESULT_VARIABLE result)
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" needed "${dynamic}")
string(REGEX REPLACE "\\(NEEDED\\)[^[]*\\[([^]]*)\\]" "\\1" needed "${needed}")
if(NOT result EQUAL 0 OR NOT needed MATCHES "^libc\\.so\\.[0-9.]+$")
    message(FATAL_ERROR "The launcher must need the C library alone, not: ${needed}")
endif()

# The libraries the launcher and the game are linked with, at the versions that dpkg-shlibdeps
# finds for the symbols they use. SDL 1.2 comes either as the classic library or as sdl12-compat
# on top of SDL 2 (what Debian ships from version 13 on); either one will do.
set(shlibdeps_dir "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${shlibdeps_dir}/debian")
file(TOUCH "${shlibdeps_dir}/debian/control")
execute_process(
    COMMAND dpkg-shlibdeps -O "${launcher}" "${game}"
    WORKING_DIRECTORY "${shlibdeps_dir}"
    OUTPUT_VARIABLE shlibdeps
    RESULT_VARIABLE result)
string(REGEX REPLACE "^shlibs:Depends=([^\n]*).*" "\\1" depends "${shlibdeps}")
if(NOT result EQUAL 0 OR NOT depends MATCHES "libsdl1\\.2debian \\([^)]*\\)")
    message(FATAL_ERROR "dpkg-shlibdeps found no SDL 1.2 for ${game}: ${shlibdeps}")
endif()
string(REGEX REPLACE "(libsdl1\\.2debian \\([^)]*\\))"
    "\\1 | libsdl1.2-compat (>= ${CPACK_BRAKON_SDL12_COMPAT_VERSION})" depends "${depends}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
message(STATUS "Depends: ${depends}")

# Debian keeps /usr/local for the local administrator; a package belongs in /usr.
if(CPACK_PACKAGING_INSTALL_PREFIX MATCHES "^/usr/local(/|$)")
    message(WARNING "The package installs into ${CPACK_PACKAGING_INSTALL_PREFIX}; configure with "
        "-DCMAKE_INSTALL_PREFIX=/usr for a package to distribute.")
endif()
