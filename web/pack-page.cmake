# The finished page, once the game is linked: the service worker with the build's version (a
# hash of every file it keeps) and those files with their hashes, and beside each file that
# compresses a gzip and a brotli copy, for a server to send to browsers that take them
# (web/server.mjs does).
#
#   cmake -DPAGE_DIR=<web build> -DSOURCE=<service-worker.js template> -DBROTLI=<brotli>
#         "-DFILES=<page files>" "-DCOMPRESSED=<files to compress>" -P pack-page.cmake

# Each file is listed with its SHA-256, so that a worker fetching a build's files can tell that
# all of them are of that build; the page's address stands for index.html.
set(hashes "")
set(listed "")
foreach(file IN LISTS FILES)
    file(SHA256 "${PAGE_DIR}/${file}" hash)
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND listed ", [\"${file}\", \"${hash}\"]")
    if(file STREQUAL "index.html")
        set(listed "[\"./\", \"${hash}\"]${listed}")
    endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 BRAKON_PAGE_VERSION)
set(BRAKON_PAGE_FILES "${listed}")
configure_file("${SOURCE}" "${PAGE_DIR}/service-worker.js" @ONLY)

foreach(file IN LISTS COMPRESSED ITEMS service-worker.js)
    set(path "${PAGE_DIR}/${file}")
    execute_process(COMMAND gzip -9 -n -c "${path}" OUTPUT_FILE "${path}.gz"
        RESULT_VARIABLE gzip_status)
    execute_process(COMMAND "${BROTLI}" -f -q 11 -o "${path}.br" "${path}"
        RESULT_VARIABLE brotli_status)
    if(NOT gzip_status EQUAL 0 OR NOT brotli_status EQUAL 0)
        message(FATAL_ERROR "Unable to compress ${path} (gzip: ${gzip_status}, brotli: ${brotli_status})")
    endif()
endforeach()
file(WRITE "${PAGE_DIR}/version.txt" "${BRAKON_PAGE_VERSION}\n")
