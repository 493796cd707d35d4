# The installed game, laid out by GNUInstallDirs:
#
#   <bindir>/brakon                                   the launcher that players start, setgid in a
#                                                     package that shares one score file (target
#                                                     brakon_launcher)
#   BRAKON_INSTALL_GAMEDIR (default <libexecdir>/brakon)/brakon
#                                                     the game (built as target brakon_installed)
#   BRAKON_DATA_DIR (default <datadir>/brakon/)       images, sounds and the shared score file
#   <datadir>/applications/invalid.brakon.Brakon.desktop
#   <datadir>/metainfo/invalid.brakon.Brakon.metainfo.xml
#   <datadir>/icons/hicolor/NxN/apps/brakon.png       N = 32, 64, 128
#   <mandir>/man6/brakon.6.gz                         (brakon.6 when gzip is missing)
#   <docdir>/LICENSE
#
# Distributions that keep games apart configure with, for example,
#   -DBRAKON_INSTALL_BINDIR=games -DBRAKON_DATA_DIR=/usr/share/games/brakon/
# which puts the launcher in /usr/games and leaves the game in /usr/libexec/brakon, outside every
# PATH. The data directory is compiled into the game and the launcher, and the game's directory
# into the launcher, so they must be chosen when configuring: installing with a different prefix
# (cmake --install --prefix) moves the files but not their idea of where they are.

set(BRAKON_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Directory of the launcher that players start, relative to the prefix or absolute")
brakon_full_install_dir(BRAKON_INSTALL_FULL_BINDIR "${BRAKON_INSTALL_BINDIR}")

# Install rules take the data directory relative to the prefix whenever it lies inside it, so
# that DESTDIR and package staging work the same way for every file. One outside the prefix is
# installed to its absolute path (DESTDIR still applies).
file(RELATIVE_PATH brakon_data_relative "${CMAKE_INSTALL_PREFIX}" "${BRAKON_DATA_DIR}")
if(brakon_data_relative MATCHES "^\\.\\./" OR IS_ABSOLUTE "${brakon_data_relative}")
    set(BRAKON_DATA_DESTINATION "${BRAKON_DATA_DIR}")
    # Evaluated when installing.
    set(brakon_data_install_dir "${BRAKON_DATA_DIR}")
else()
    string(REGEX REPLACE "/$" "" BRAKON_DATA_DESTINATION "${brakon_data_relative}")
    set(brakon_data_install_dir "\${CMAKE_INSTALL_PREFIX}/${BRAKON_DATA_DESTINATION}")
endif()

# The launcher, the game and its data. Installed this way nothing is setgid, and the launcher
# just starts the game; a package makes it setgid (the postinst of debian/).
install(TARGETS brakon_launcher RUNTIME DESTINATION ${BRAKON_INSTALL_BINDIR})
install(TARGETS brakon_installed RUNTIME DESTINATION ${BRAKON_INSTALL_GAMEDIR})
install(FILES ${BRAKON_DATA_FILES} DESTINATION ${BRAKON_DATA_DESTINATION})

# A player's best results live in the score file, and the game never creates one: install an
# empty one (four zero bytes) only where none exists, so that a reinstall keeps the results.
# file(INSTALL) adds DESTDIR itself; the test for an existing file must add it by hand.
install(CODE "
    set(brakon_scores_dir \"${brakon_data_install_dir}\")
    if(EXISTS \"\$ENV{DESTDIR}\${brakon_scores_dir}/brakon.scores\")
        message(STATUS \"Keeping: \$ENV{DESTDIR}\${brakon_scores_dir}/brakon.scores\")
    else()
        file(INSTALL \"${CMAKE_BINARY_DIR}/empty-scores/brakon.scores\"
             DESTINATION \"\${brakon_scores_dir}\")
    endif()")

# Desktop integration: menu entry, software-centre description and icons.
set(BRAKON_APP_ID invalid.brakon.Brakon)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${BRAKON_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${BRAKON_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS BRAKON_ICON_SIZES)
    install(FILES ${BRAKON_ICON_DIR}/brakon-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME brakon.png)
endforeach()

# The manual page, with the data directory of this build filled in, compressed as distributions
# ship manual pages.
configure_file(${PROJECT_SOURCE_DIR}/dist/brakon.6.in ${CMAKE_BINARY_DIR}/man/brakon.6 @ONLY)
find_program(BRAKON_GZIP gzip)
if(BRAKON_GZIP)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/man/brakon.6.gz
        COMMAND ${BRAKON_GZIP} -9 -n -k -f ${CMAKE_BINARY_DIR}/man/brakon.6
        DEPENDS ${CMAKE_BINARY_DIR}/man/brakon.6
        COMMENT "Compressing the manual page"
        VERBATIM)
    add_custom_target(brakon_man ALL DEPENDS ${CMAKE_BINARY_DIR}/man/brakon.6.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/brakon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
    install(FILES ${CMAKE_BINARY_DIR}/man/brakon.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
