#!/bin/sh
# Builds the Debian package of the game alone (no tests, no benchmarks) into BUILD_DIR (default
# build-deb/), with the build flags and hardening Debian's own packages get, installed into /usr
# with the launcher that players start in /usr/games, the game behind it in /usr/libexec/brakon/
# and its data in /usr/share/games/brakon/, and packs it there as brakon_<version>_<arch>.deb.
# Two builds of the same sources give the same bytes.
#
# Needs: g++ cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev
# dpkg-dev (dpkg-buildflags, dpkg-shlibdeps, dpkg-deb), binutils, gzip, and fakeroot unless it
# runs as root. JOBS sets the number of parallel compiler runs.
set -eu

cd "$(dirname "$0")/.."
build=${1:-build-deb}

# The same sources make the same package, byte for byte, wherever and whenever they are built:
# every time in it (file times, the archive's own, what the compiler may record) is the date of
# the newest changelog entry, as dpkg-buildpackage has it, unless the builder sets one.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l dist/debian/changelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH

# dpkg-buildflags writes -ffile-prefix-map for the current directory: the source tree. The
# build tree's path is mapped to one fixed name after it (the last map that fits wins), so that
# the debugging information, and with it the build id the linker computes before stripping,
# does not tell where the game was built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mkdir -p "$build"
build_map=""
for path in "$(cd "$build" && pwd -L)" "$(cd "$build" && pwd -P)"; do
    build_map="$build_map -ffile-prefix-map=$path=./build-deb"
done
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)$build_map"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"

# The flags are given on the command line, not through the environment, which CMake reads only
# when it first configures a build tree: a second run into the same tree gets them too.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    "-DCMAKE_CXX_FLAGS=$CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" \
    -DCMAKE_INSTALL_PREFIX=/usr -DBRAKON_INSTALL_BINDIR=games \
    -DBRAKON_DATA_DIR=/usr/share/games/brakon/
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
