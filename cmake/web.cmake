# The game in a browser page: the same game sources, built with Emscripten (emcmake cmake ...)
# against Emscripten's own SDL 1.2, SDL_image and SDL_mixer, into brakon.js, brakon.wasm and
# brakon.data beside the page of web/. Only the game is built here; its data files come from a
# native build (its brakon_data target), named by BRAKON_WEB_DATA_DIR.

set(BRAKON_WEB_DATA_DIR "" CACHE PATH
    "The data directory of a native build (made by its brakon_data target) to pack into the page")
set(BRAKON_WEB_DATA_FILES ${BRAKON_DATA_FILE_NAMES})
foreach(file IN LISTS BRAKON_WEB_DATA_FILES)
    if(NOT EXISTS "${BRAKON_WEB_DATA_DIR}/${file}")
        message(FATAL_ERROR "The web build packs the data files of a native build, and "
            "\"${BRAKON_WEB_DATA_DIR}/${file}\" is missing: build the native target brakon_data "
            "and pass its directory, -DBRAKON_WEB_DATA_DIR=<native build>/data")
    endif()
endforeach()

# The icons of a native build (its brakon_icons target), for the page and its manifest.
set(BRAKON_WEB_ICON_DIR "${BRAKON_WEB_DATA_DIR}/../icons" CACHE PATH
    "The icon directory of a native build (made by its brakon_icons target)")
set(BRAKON_WEB_ICONS brakon-32.png brakon-64.png brakon-128.png)
foreach(file IN LISTS BRAKON_WEB_ICONS)
    if(NOT EXISTS "${BRAKON_WEB_ICON_DIR}/${file}")
        message(FATAL_ERROR "The web build takes the icons of a native build, and "
            "\"${BRAKON_WEB_ICON_DIR}/${file}\" is missing: build the native target brakon_icons "
            "and pass its directory, -DBRAKON_WEB_ICON_DIR=<native build>/icons")
    endif()
endforeach()

# The finished page has a compressed copy of each of its files beside it.
find_program(BRAKON_BROTLI brotli)
if(NOT BRAKON_BROTLI)
    message(FATAL_ERROR "The web build compresses the page with brotli, which is missing "
        "(Debian: apt-get install brotli)")
endif()

# Emscripten's own SDL 1.2 is what the game is built against; releases differ in how they are
# asked for it and in what they leave to the page. These are the ones the page is known to work
# with: Debian 12's and Debian 13's.
set(BRAKON_WEB_KNOWN_EMSCRIPTEN 3.1.6 3.1.69)
set(emscripten_version "${EMSCRIPTEN_VERSION}")
if(NOT emscripten_version AND EXISTS "${EMSCRIPTEN_ROOT_PATH}/emscripten-version.txt")
    file(STRINGS "${EMSCRIPTEN_ROOT_PATH}/emscripten-version.txt" emscripten_version LIMIT_COUNT 1)
    string(REGEX REPLACE "[\" ]" "" emscripten_version "${emscripten_version}")
endif()
if(NOT emscripten_version IN_LIST BRAKON_WEB_KNOWN_EMSCRIPTEN)
    list(JOIN BRAKON_WEB_KNOWN_EMSCRIPTEN " and " known)
    message(WARNING "This is Emscripten ${emscripten_version}; the browser build is known to work "
        "with Emscripten ${known} (Debian 12 and 13). Build it, then run `scripts/web.sh test`: "
        "it plays the page in Chromium and names what fails.")
endif()

# Where the packed data files appear in the page's file system.
set(BRAKON_WEB_PAGE_DATA_DIR "/data/")

# Emscripten's SDL is part of its runtime; the game's sources link this target as they link the
# system's SDL on the desktop.
add_library(PkgConfig::SDL INTERFACE IMPORTED)

# The start-up reports failed loads as exceptions; Emscripten leaves them off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten's SDL 1.2, written in JavaScript: its headers and its library. Later releases than
# Debian 12's have it only when asked.
add_compile_options("SHELL:-s USE_SDL=1")
add_link_options("SHELL:-s USE_SDL=1")

# What every program of the page needs: the browser's side of src/host, linked so that the
# program gives control back to the browser once per frame, and the data files named (of
# BRAKON_WEB_DATA_FILES) packed in; the browser decodes the pictures when the game loads them.
function(brakon_link_for_page target)
    set(browser ${PROJECT_SOURCE_DIR}/src/host/browser)
    target_sources(${target} PRIVATE ${BRAKON_HOST_BROWSER_PAGE_SOURCES})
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
        "SHELL:-s ASYNCIFY_IMPORTS=['brakon_web_sleep_until_frame','brakon_web_sleep_until_input','brakon_web_image_size']"
        "SHELL:-s ALLOW_MEMORY_GROWTH=1"
        "SHELL:--js-library ${browser}/page.js"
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
    target_sources(brakon PRIVATE ${BRAKON_HOST_BROWSER_GAME_SOURCES})
    target_link_options(brakon PRIVATE
        # main returns, the exit handler saves the best results, then the page is told.
        "SHELL:-s EXIT_RUNTIME=1"
        # The page starts the game on the player's first click.
        "SHELL:-s INVOKE_RUN=0"
        "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain']"
        "SHELL:-s MINIFY_HTML=0"
        "SHELL:--pre-js ${browser}/runtime.js")
    set_property(TARGET brakon APPEND PROPERTY LINK_DEPENDS ${browser}/runtime.js)

    set(page_files index.html page.js page.css manifest.webmanifest)
    foreach(page_file IN LISTS page_files)
        configure_file(${PROJECT_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file}
            COPYONLY)
    endforeach()
    foreach(icon IN LISTS BRAKON_WEB_ICONS)
        configure_file(${BRAKON_WEB_ICON_DIR}/${icon} ${CMAKE_BINARY_DIR}/${icon} COPYONLY)
    endforeach()

    # The service worker keeps every file of the page; all but the pictures are compressed.
    set(game_files brakon.js brakon.wasm brakon.data)
    set(kept ${page_files} ${game_files} ${BRAKON_WEB_ICONS})
    set(compressed ${page_files} ${game_files})
    set(page_dir ${CMAKE_BINARY_DIR})
    list(TRANSFORM page_files PREPEND ${page_dir}/ OUTPUT_VARIABLE page_paths)
    add_custom_command(
        OUTPUT ${page_dir}/service-worker.js ${page_dir}/version.txt
        COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir}
                -DSOURCE=${PROJECT_SOURCE_DIR}/web/service-worker.js
                -DBROTLI=${BRAKON_BROTLI} "-DFILES=${kept}" "-DCOMPRESSED=${compressed}"
                -P ${PROJECT_SOURCE_DIR}/web/pack-page.cmake
        DEPENDS brakon ${page_paths} ${PROJECT_SOURCE_DIR}/web/service-worker.js
                ${PROJECT_SOURCE_DIR}/web/pack-page.cmake
        COMMENT "Packing the page: its service worker and compressed files"
        VERBATIM)
    add_custom_target(brakon_page ALL DEPENDS ${page_dir}/service-worker.js)

    add_executable(brakon_floor EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/web_floor.cpp)
    target_include_directories(brakon_floor PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(brakon_floor PRIVATE PkgConfig::SDL brakon_warnings)
    set_target_properties(brakon_floor PROPERTIES OUTPUT_NAME floor)
    brakon_link_for_page(brakon_floor background.png)
endfunction()
