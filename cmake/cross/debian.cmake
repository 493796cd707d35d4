# Cross-building for one of Debian's architectures with Debian's cross compiler
# (crossbuild-essential-ARCH) and the multiarch libraries of that architecture
# (libsdl1.2-dev:ARCH and the others). The file of each architecture beside this one sets
# BRAKON_CROSS_TRIPLET (the compiler's), CMAKE_LIBRARY_ARCHITECTURE (Debian's multiarch folder),
# CMAKE_SYSTEM_PROCESSOR and the qemu-user emulator, then includes this.
# Programs of the architecture are started through the emulator: those that CMake runs itself
# (the data generator, the listing of the tests, the probes) and, through BRAKON_EMULATOR
# (tests/CMakeLists.txt), those that the tests start.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BRAKON_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BRAKON_CROSS_TRIPLET}-g++)

# Libraries and headers of the architecture only; programs (Xvfb, xdotool) of this machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
