# Run by CPack once it has written the packages. CPack records every file of a Debian package as
# root's, so the game is given its group here: the package is unpacked, the game made root:games
# 02755, and the package packed again, under fakeroot unless this runs as root.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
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
            dpkg-deb --build "$2" "$1" > /dev/null
        ]] sh "${deb}" "${tree}" "${CPACK_BRAKON_GAME}"
        RESULT_VARIABLE result)
    file(REMOVE_RECURSE "${tree}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not make the game in ${deb} setgid games: ${result}")
    endif()
endforeach()
