# Writes the bytes of file INPUT as a C++ header OUTPUT that defines the array NAME and its size
# NAME_size:   cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed-bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
    "// Made by the build from ${name}.\n"
    "#pragma once\n\n"
    "#include <cstddef>\n\n"
    "inline constexpr unsigned char ${NAME}[] = {\n    ${bytes}\n};\n"
    "inline constexpr std::size_t ${NAME}_size = ${size};\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
