# Each side of src/host, the one place that lists its sources. The game's other rooms build the
# same way everywhere; what the game needs from the machine it runs on is answered by one side:
#
#   BRAKON_HOST_SOURCES           both sides: the run flag and quit keys, files by name
#   BRAKON_HOST_DESKTOP_SOURCES   a desktop's signals, descriptors, X server, score files and the
#                                 game's side of the shared record's keeper
#   BRAKON_HOST_BROWSER_PAGE_SOURCES
#                                 what every program of a browser page needs (src/host/browser:
#                                 the SDL functions it replaces, the frame handed back)
#   BRAKON_HOST_BROWSER_GAME_SOURCES
#                                 the game's life on the page and its best results in the
#                                 browser's storage
#   BRAKON_KEEPER_SOURCES         the installed game's setgid launcher and keeper of the shared
#                                 record, on the C library alone, without its main
#                                 (BRAKON_KEEPER_MAIN); the desktop game shares the libc-only
#                                 part of it (BRAKON_KEEPER_SHARED_SOURCES)
set(host ${PROJECT_SOURCE_DIR}/src/host)
set(BRAKON_HOST_SOURCES
    ${host}/files.cpp
    ${host}/quit.cpp)
set(BRAKON_KEEPER_SHARED_SOURCES
    ${host}/keeper/descriptors.cpp
    ${host}/keeper/privilege.cpp
    ${host}/keeper/record_file.cpp)
set(BRAKON_HOST_DESKTOP_SOURCES
    ${host}/desktop/display.cpp
    ${host}/desktop/frames.cpp
    ${host}/desktop/quit_requests.cpp
    ${host}/desktop/score_lock.cpp
    ${host}/desktop/shared_scores.cpp
    ${host}/desktop/window_icon.cpp
    ${BRAKON_KEEPER_SHARED_SOURCES})
set(BRAKON_HOST_BROWSER_PAGE_SOURCES
    ${host}/browser/drawing.cpp
    ${host}/browser/page.cpp)
set(BRAKON_HOST_BROWSER_GAME_SOURCES
    ${host}/browser/session.cpp
    ${host}/browser/storage.cpp)
# The record's bytes and the rule that folds a game into it are the game's own code.
set(BRAKON_KEEPER_SOURCES
    ${host}/keeper/keeper.cpp
    ${BRAKON_KEEPER_SHARED_SOURCES}
    ${PROJECT_SOURCE_DIR}/src/scores/record.cpp)
set(BRAKON_KEEPER_MAIN ${host}/keeper/main.cpp)
unset(host)
