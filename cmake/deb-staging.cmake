# Run by CPack after it has staged the install tree and before it packs it. For the Debian
# package it replaces the empty score file of the data directory with a link to the shared score
# file in /var/games (which the postinst creates) and adds the copyright file Debian expects.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(data_dir "${root}${CPACK_BRAKON_DATA_DIR}")
if(NOT EXISTS "${data_dir}brakon.scores")
    message(FATAL_ERROR "The staged package has no score file in ${data_dir}")
endif()
file(REMOVE "${data_dir}brakon.scores")
file(MAKE_DIRECTORY "${root}${CPACK_BRAKON_SCORE_DIR}")
file(CREATE_LINK "${CPACK_BRAKON_SCORE_DIR}/brakon.scores" "${data_dir}brakon.scores" SYMBOLIC)

file(COPY_FILE "${root}${CPACK_BRAKON_DOC_DIR}/LICENSE" "${root}${CPACK_BRAKON_DOC_DIR}/copyright")

# Debian keeps /usr/local for the local administrator; a package belongs in /usr.
if(CPACK_PACKAGING_INSTALL_PREFIX MATCHES "^/usr/local(/|$)")
    message(WARNING "The package installs into ${CPACK_PACKAGING_INSTALL_PREFIX}; configure with "
        "-DCMAKE_INSTALL_PREFIX=/usr for a package to distribute.")
endif()
