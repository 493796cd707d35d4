# Run by CPack once it has written the packages. CPack records every file of a Debian package as
# root's, so the launcher that players start is given its group here: the package is unpacked,
# the launcher made root:games 02755, and the package packed again, under fakeroot unless this
# runs as root. The game behind the launcher stays an ordinary program.
#
# The package is packed reproducibly: every file, directory and control file, and the archive's
# own members, carry one time, SOURCE_DATE_EPOCH (scripts/build-deb.sh takes it from the newest
# changelog entry; so does this script when nobody set it), instead of the times of the build.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    execute_process(
        COMMAND dpkg-parsechangelog -l "${CPACK_BRAKON_SOURCE_DIR}/dist/debian/changelog"
            -S Timestamp
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "Could not read the changelog's date: ${result} ${epoch}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()

find_program(dpkg_deb dpkg-deb REQUIRED)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_root)
if(NOT uid STREQUAL "0")
    find_program(fakeroot fakeroot REQUIRED)
    set(as_root "${fakeroot}")
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/setgid-tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(
        COMMAND ${as_root} sh -e -c [[
            dpkg-deb --raw-extract "$1" "$2"
            chown root:games "$2$3"
            chmod 02755 "$2$3"
            find "$2" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
            dpkg-deb --build "$2" "$1" > /dev/null
        ]] sh "${deb}" "${tree}" "${CPACK_BRAKON_LAUNCHER}"
        RESULT_VARIABLE result)
    file(REMOVE_RECURSE "${tree}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not make the launcher in ${deb} setgid games: ${result}")
    endif()
endforeach()
