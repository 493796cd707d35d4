# The game in a browser page: the same game sources, built with Emscripten (emcmake cmake ...)
# against Emscripten's own SDL 1.2, SDL_image and SDL_mixer, into brakon.js, brakon.wasm and
# brakon.data beside the page of web/. Only the game is built here; its data files come from a
# native build (its brakon_data target), named by BRAKON_WEB_DATA_DIR.

set(BRAKON_WEB_DATA_DIR "" CACHE PATH
    "The data directory of a native build (made by its brakon_data target) to pack into the page")
set(BRAKON_WEB_DATA_FILES background.png bitmaps.png singlegunshot.wav bulletricochet.wav
    explode.wav gasp.wav)
foreach(file IN LISTS BRAKON_WEB_DATA_FILES)
    if(NOT EXISTS "${BRAKON_WEB_DATA_DIR}/${file}")
        message(FATAL_ERROR "The web build packs the data files of a native build, and "
            "\"${BRAKON_WEB_DATA_DIR}/${file}\" is missing: build the native target brakon_data "
            "and pass its directory, -DBRAKON_WEB_DATA_DIR=<native build>/data")
    endif()
endforeach()

# Where the packed data files appear in the page's file system.
set(BRAKON_WEB_PAGE_DATA_DIR "/data/")

# Emscripten's SDL is part of its runtime; the game's sources link this target as they link the
# system's SDL on the desktop.
add_library(PkgConfig::SDL INTERFACE IMPORTED)

# The start-up reports failed loads as exceptions; Emscripten leaves them off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What every program of the page needs: the browser's side of src/host, linked so that the
# program gives control back to the browser once per frame, and the data files named (of
# BRAKON_WEB_DATA_FILES) packed in, their pictures decoded by the browser as they are.
function(brakon_link_for_page target)
    set(browser ${PROJECT_SOURCE_DIR}/src/host/browser)
    target_sources(${target} PRIVATE ${browser}/page.cpp ${browser}/drawing.cpp)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
        SUFFIX ".js")

    set(preloads "")
    set(data_files "")
    foreach(file IN LISTS ARGN)
        list(APPEND preloads
            "SHELL:--preload-file ${BRAKON_WEB_DATA_DIR}/${file}@${BRAKON_WEB_PAGE_DATA_DIR}${file}")
        list(APPEND data_files "${BRAKON_WEB_DATA_DIR}/${file}")
    endforeach()

    target_link_options(${target} PRIVATE
        # The frame loop never returns to the browser; it hands over once per frame instead.
        "SHELL:-s ASYNCIFY=1"
        "SHELL:-s ASYNCIFY_IMPORTS=['brakon_web_sleep']"
        "SHELL:-s ALLOW_MEMORY_GROWTH=1"
        "SHELL:--js-library ${browser}/page.js"
        --use-preload-plugins
        ${preloads})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${browser}/page.js ${data_files})

    # Emscripten's JavaScript optimiser needs the acorn parser, which Debian keeps outside
    # Node's own search path.
    if(EXISTS /usr/share/nodejs/acorn)
        set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
            "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
    endif()
endfunction()

# The page itself: the game, its data and the page files, all in the build directory, ready to
# be served. Beside it, not built by default, the floor page of tests/web/frame_cost.mjs
# (bench/web_floor.cpp, target brakon_floor).
function(brakon_add_web_page)
    brakon_add_executable(brakon "${BRAKON_WEB_PAGE_DATA_DIR}")
    brakon_link_for_page(brakon ${BRAKON_WEB_DATA_FILES})
    set(browser ${PROJECT_SOURCE_DIR}/src/host/browser)
    target_sources(brakon PRIVATE ${browser}/session.cpp ${browser}/storage.cpp)
    target_link_options(brakon PRIVATE
        # main returns, the exit handler saves the best results, then the page is told.
        "SHELL:-s EXIT_RUNTIME=1"
        # The page starts the game on the player's first click.
        "SHELL:-s INVOKE_RUN=0"
        "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain']"
        "SHELL:-s MINIFY_HTML=0"
        -lidbfs.js
        "SHELL:--pre-js ${browser}/runtime.js")
    set_property(TARGET brakon APPEND PROPERTY LINK_DEPENDS ${browser}/runtime.js)

    foreach(page_file index.html page.js page.css)
        configure_file(${PROJECT_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file}
            COPYONLY)
    endforeach()

    add_executable(brakon_floor EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/web_floor.cpp)
    target_include_directories(brakon_floor PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(brakon_floor PRIVATE PkgConfig::SDL brakon_warnings)
    set_target_properties(brakon_floor PROPERTIES OUTPUT_NAME floor)
    brakon_link_for_page(brakon_floor background.png)
endfunction()
