# The application icons, drawn by tools/make_icons from the generated sprite atlas: the armoured
# vehicle, scaled up with nearest-neighbour sampling onto a transparent square. A build that runs
# the build machine's programs (BRAKON_BUILD_TOOLS) takes its icon maker from there.
if(BRAKON_BUILD_TOOLS)
    set(brakon_icon_maker brakon_build::make_icons)
else()
    find_package(PNG REQUIRED)
    add_executable(make_icons ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp)
    target_include_directories(make_icons PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(make_icons PRIVATE PNG::PNG brakon_warnings)
    set(brakon_icon_maker make_icons)
endif()
if(BRAKON_TOOLS_ONLY)
    return()
endif()

# Sizes of the hicolor icon theme that the game ships.
set(BRAKON_ICON_SIZES 32 64 128)
set(BRAKON_ICON_DIR "${CMAKE_BINARY_DIR}/icons")

set(icon_arguments)
set(icon_files)
foreach(size IN LISTS BRAKON_ICON_SIZES)
    list(APPEND icon_arguments ${size} ${BRAKON_ICON_DIR}/brakon-${size}.png)
    list(APPEND icon_files ${BRAKON_ICON_DIR}/brakon-${size}.png)
endforeach()

add_custom_command(
    OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRAKON_ICON_DIR}
    COMMAND ${brakon_icon_maker} ${BRAKON_ATLAS_FILE} ${icon_arguments}
    DEPENDS ${brakon_icon_maker} ${BRAKON_ATLAS_FILE}
    COMMENT "Drawing the application icons"
    VERBATIM)
add_custom_target(brakon_icons ALL DEPENDS ${icon_files})
# The atlas is made by the data target in tools/.
add_dependencies(brakon_icons brakon_data)
