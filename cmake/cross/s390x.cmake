# Debian's s390x: see debian.cmake.
set(BRAKON_CROSS_TRIPLET s390x-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
