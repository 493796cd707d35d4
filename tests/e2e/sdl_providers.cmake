# Which SDL 1.2 the game runs on here, asked of the library itself: a probe linked like the game
# (sdl_probe.cpp) is built and started with the environment the tests give the game, and says
# what the dynamic loader mapped, once as the game starts by default and once with sdl12-compat's
# library preloaded. Sets, in the caller's scope:
#
#   BRAKON_E2E_DEFAULT_SDL           "classic" or "sdl12-compat": what the game loads by default
#   BRAKON_E2E_DEFAULT_SDL_VERSION   the version that library reports, e.g. "1.2.15"
#   BRAKON_E2E_DEFAULT_SDL_LIBRARY   the file it is (its real path)
#   BRAKON_E2E_SECOND_SDL_LIBRARY    sdl12-compat's library to preload for a second run of the
#                                    tests, or "" when there is none to run besides the default:
#                                    none was found, or the default is that same sdl12-compat
#   BRAKON_E2E_SECOND_SDL_VERSION    the version it reports
#   BRAKON_E2E_SDL_SUMMARY           one line for the test script's summary
#
# BRAKON_E2E_DEFAULT_SDL is empty when the probe could not be built or run.

function(brakon_e2e_probe_sdl probe preload result)
    set(environment "PATH=$ENV{PATH}"
        # A sanitizer build checks that its runtime comes first; a preload comes before it.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0")
    if(preload)
        list(APPEND environment "LD_PRELOAD=${preload}")
    endif()
    # Only what the harness passes on to the game: nothing of the configuring shell's own
    # library path. A cross build's probe runs through its emulator.
    execute_process(COMMAND env -i ${environment} ${CMAKE_CROSSCOMPILING_EMULATOR} ${probe}
        OUTPUT_VARIABLE line ERROR_VARIABLE error RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT line MATCHES "^(classic|sdl12-compat) ([0-9.]+) (/.+)$")
        message(STATUS "The SDL 1.2 probe failed (${status}): ${line} ${error}")
        set(${result} "" PARENT_SCOPE)
        return()
    endif()
    file(REAL_PATH "${CMAKE_MATCH_3}" library)
    set(${result} "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${library}" PARENT_SCOPE)
endfunction()

set(probe "${CMAKE_CURRENT_BINARY_DIR}/brakon_e2e_sdl_probe")
try_compile(probe_built "${CMAKE_CURRENT_BINARY_DIR}/sdl_probe"
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/sdl_probe.cpp"
    LINK_LIBRARIES PkgConfig::SDL ${CMAKE_DL_LIBS}
    CXX_STANDARD 17
    COPY_FILE "${probe}"
    OUTPUT_VARIABLE probe_log)

set(BRAKON_E2E_DEFAULT_SDL "")
set(BRAKON_E2E_DEFAULT_SDL_VERSION "")
set(BRAKON_E2E_DEFAULT_SDL_LIBRARY "")
set(BRAKON_E2E_SECOND_SDL_LIBRARY "")
set(BRAKON_E2E_SECOND_SDL_VERSION "")
set(BRAKON_E2E_SDL_SUMMARY "SDL 1.2 provider: unknown (the SDL 1.2 probe did not run)")
if(NOT probe_built)
    message(STATUS "The SDL 1.2 probe does not build:\n${probe_log}")
    return()
endif()
brakon_e2e_probe_sdl("${probe}" "" default)
if(NOT default)
    return()
endif()
list(GET default 0 BRAKON_E2E_DEFAULT_SDL)
list(GET default 1 BRAKON_E2E_DEFAULT_SDL_VERSION)
list(GET default 2 BRAKON_E2E_DEFAULT_SDL_LIBRARY)

if(BRAKON_E2E_SDL12_COMPAT_LIBRARY)
    brakon_e2e_probe_sdl("${probe}" "${BRAKON_E2E_SDL12_COMPAT_LIBRARY}" second)
    if(second)
        list(GET second 0 second_kind)
        list(GET second 1 second_version)
        list(GET second 2 second_library)
        # A second run only where it runs the game on another library: on a system whose own
        # SDL 1.2 is the same sdl12-compat (Debian 13 and later), it would repeat the first.
        if(second_kind STREQUAL "sdl12-compat" AND
           NOT "${second_kind} ${second_version}" STREQUAL
               "${BRAKON_E2E_DEFAULT_SDL} ${BRAKON_E2E_DEFAULT_SDL_VERSION}")
            set(BRAKON_E2E_SECOND_SDL_LIBRARY "${second_library}")
            set(BRAKON_E2E_SECOND_SDL_VERSION "${second_version}")
        endif()
    endif()
endif()

if(BRAKON_E2E_DEFAULT_SDL STREQUAL "classic")
    set(first "classic SDL ${BRAKON_E2E_DEFAULT_SDL_VERSION}")
else()
    set(first "sdl12-compat ${BRAKON_E2E_DEFAULT_SDL_VERSION}")
endif()
if(BRAKON_E2E_SECOND_SDL_LIBRARY)
    set(BRAKON_E2E_SDL_SUMMARY "SDL 1.2 providers: ${first} (${BRAKON_E2E_DEFAULT_SDL_LIBRARY}), \
then sdl12-compat ${BRAKON_E2E_SECOND_SDL_VERSION} preloaded (${BRAKON_E2E_SECOND_SDL_LIBRARY}) \
for the compat. tests")
elseif(BRAKON_E2E_DEFAULT_SDL STREQUAL "classic")
    set(BRAKON_E2E_SDL_SUMMARY "SDL 1.2 provider: ${first} only (sdl12-compat was not found)")
else()
    set(BRAKON_E2E_SDL_SUMMARY "SDL 1.2 provider: ${first} only (classic SDL 1.2 is not \
available on this system)")
endif()
