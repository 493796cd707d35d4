# The installed game: the binary, its data and an empty score file that is never overwritten.
install(TARGETS brakon_installed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
    ${BRAKON_BUILD_DATA_DIR}background.png
    ${BRAKON_BUILD_DATA_DIR}bitmaps.png
    ${BRAKON_BUILD_DATA_DIR}singlegunshot.wav
    ${BRAKON_BUILD_DATA_DIR}bulletricochet.wav
    ${BRAKON_BUILD_DATA_DIR}explode.wav
    ${BRAKON_BUILD_DATA_DIR}gasp.wav
    DESTINATION ${BRAKON_DATA_DIR})
# A player's best results live in this file: a reinstall must keep them.
install(CODE "
    set(scores \"\$ENV{DESTDIR}${BRAKON_DATA_DIR}brakon.scores\")
    if(NOT EXISTS \"\${scores}\")
        message(STATUS \"Installing: \${scores}\")
        file(INSTALL \"${CMAKE_BINARY_DIR}/empty-scores/brakon.scores\"
             DESTINATION \"\$ENV{DESTDIR}${BRAKON_DATA_DIR}\")
    else()
        message(STATUS \"Keeping: \${scores}\")
    endif()")
