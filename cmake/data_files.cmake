# BRAKON_DATA_FILE_NAMES: the six data files of the game, as src/resources/data_files.h names
# them, in its order; BRAKON_DATA_FILES: the same in the build tree's data directory. The header
# is the one list; CMake reads its quoted file names. BRAKON_ATLAS_FILE is the build tree's atlas.
set(brakon_data_files_header ${PROJECT_SOURCE_DIR}/src/resources/data_files.h)
file(STRINGS ${brakon_data_files_header} brakon_data_file_lines
     REGEX "^inline constexpr .*\"[a-z]+\\.(png|wav)\"")
set(BRAKON_DATA_FILE_NAMES "")
foreach(line IN LISTS brakon_data_file_lines)
    string(REGEX MATCH "\"[a-z]+\\.(png|wav)\"" quoted "${line}")
    string(REPLACE "\"" "" name "${quoted}")
    list(APPEND BRAKON_DATA_FILE_NAMES ${name})
    if(line MATCHES "Image atlas\\{")
        set(BRAKON_ATLAS_FILE ${BRAKON_BUILD_DATA_DIR}${name})
    endif()
endforeach()
if(NOT BRAKON_DATA_FILE_NAMES)
    message(FATAL_ERROR "No data file names found in ${brakon_data_files_header}")
endif()
list(TRANSFORM BRAKON_DATA_FILE_NAMES PREPEND ${BRAKON_BUILD_DATA_DIR}
     OUTPUT_VARIABLE BRAKON_DATA_FILES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brakon_data_files_header})
