#!/bin/sh
# A cross build without an emulator, as Debian's is: it cannot run the data generator and the icon
# maker it would build, so it must refuse to configure without the build machine's, and with
# those (a BRAKON_TOOLS_ONLY build, exported in brakon-build-tools.cmake) it makes the same data
# files (tests/tools/data_files.sha256) and icons as this build. CMAKE_SYSTEM_NAME makes CMake
# cross-build with this machine's compiler, so no cross compiler is needed here.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$WORK"
mkdir -p "$WORK"
compiler=$(cache_value CMAKE_CXX_COMPILER)
cross="-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CXX_COMPILER=$compiler -DBUILD_TESTING=OFF"

# shellcheck disable=SC2086
cmake -S "$SOURCE_DIR" -B "$WORK/refused" $cross > "$WORK/refused.log" 2>&1 &&
    fail "a cross build with neither an emulator nor the build machine's programs configured"
grep -q BRAKON_BUILD_TOOLS "$WORK/refused.log" ||
    fail "the refused cross build does not say what it lacks: $(cat "$WORK/refused.log")"

{
    cmake -S "$SOURCE_DIR" -B "$WORK/tools" -DCMAKE_CXX_COMPILER="$compiler" \
        -DBRAKON_TOOLS_ONLY=ON -DBUILD_TESTING=OFF &&
        cmake --build "$WORK/tools" --parallel 3
} > "$WORK/tools.log" 2>&1 || fail "the tools-only build failed: $(cat "$WORK/tools.log")"
tools=$WORK/tools/brakon-build-tools.cmake
[ -f "$tools" ] || fail "the tools-only build exported nothing to $tools"

# shellcheck disable=SC2086
{
    cmake -S "$SOURCE_DIR" -B "$WORK/cross" $cross -DBRAKON_BUILD_BENCHMARKS=OFF \
        -DBRAKON_BUILD_TOOLS="$tools" &&
        cmake --build "$WORK/cross" --target brakon_data brakon_icons -- VERBOSE=1
} > "$WORK/cross.log" 2>&1 || fail "the cross build with the build machine's programs failed: $(cat "$WORK/cross.log")"
for program in tools/brakon_assets make_icons; do
    grep -q -F "$WORK/tools/$program " "$WORK/cross.log" ||
        fail "the cross build did not run the build machine's $program"
done

(cd "$WORK/cross/data" && sha256sum --strict -c "$SOURCE_DIR/tests/tools/data_files.sha256") \
    > "$WORK/sums.log" 2>&1 || fail "the cross build's data files differ: $(cat "$WORK/sums.log")"
for icon in "$BUILD_DIR"/icons/brakon-*.png; do
    cmp "$icon" "$WORK/cross/icons/${icon##*/}" || fail "the cross build's ${icon##*/} differs"
done
