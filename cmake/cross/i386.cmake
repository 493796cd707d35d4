# Debian's i386: see debian.cmake.
set(BRAKON_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
