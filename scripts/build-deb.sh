#!/bin/sh
# Builds the Debian package of the game alone (no tests, no benchmarks) into BUILD_DIR (default
# build-deb/), with the build flags and hardening Debian's own packages get, installed into /usr
# with the game in /usr/games and its data in /usr/share/games/brakon/, and packs it there as
# brakon_<version>_<arch>.deb.
#
# Needs: g++ cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev
# dpkg-dev (dpkg-buildflags, dpkg-shlibdeps, dpkg-deb), binutils, gzip, and fakeroot unless it
# runs as root. JOBS sets the number of parallel compiler runs.
set -eu

cd "$(dirname "$0")/.."
build=${1:-build-deb}

# dpkg-buildflags writes -ffile-prefix-map for the current directory: the source tree.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DBRAKON_INSTALL_BINDIR=games \
    -DBRAKON_DATA_DIR=/usr/share/games/brakon/
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
