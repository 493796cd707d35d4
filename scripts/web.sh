#!/bin/sh
# The game in the browser. Installs what is missing (Emscripten, and for serving and testing
# Node.js, npm and Chromium), makes the data files with a native build in build-webhost/ and
# builds the page into build-web/.
#
#   scripts/web.sh               build the page
#   scripts/web.sh serve [PORT]  build it and serve it on http://127.0.0.1:PORT/ (default 8000)
#                                for a player, compressed, as a real host would (web/server.mjs);
#                                0 takes any free port
#   scripts/web.sh test          build it and play it in a headless Chromium (tests/web/*.test.mjs)
#   scripts/web.sh prepare       build it and install what the browser test needs, for `ctest -L web`
#   scripts/web.sh speed         build it and print what a frame costs in a headless Chromium
#                                (tests/web/frame_cost.mjs)
set -eu

cd "$(dirname "$0")/.."

usage() {
    echo "Usage: scripts/web.sh [serve [PORT]|test|prepare|speed]" >&2
    exit 2
}

mode=${1:-build}
port=8000
case "$mode" in
    build|test|prepare|speed) [ $# -le 1 ] || usage ;;
    serve)
        [ $# -le 2 ] || usage
        port=${2:-8000}
        case "$port" in ''|*[!0-9]*) usage ;; esac
        [ "$port" -le 65535 ] || usage
        ;;
    *) usage ;;
esac

case "$mode" in
    test|prepare|speed) packages=$(scripts/packages.sh web-test) ;;
    *) packages=$(scripts/packages.sh web) ;;
esac

# shellcheck disable=SC2086
scripts/install-missing.sh $packages

jobs=$(nproc)

# The data files and the icons are drawn and synthesised by native tools.
cmake -S . -B build-webhost -DBUILD_TESTING=OFF -DBRAKON_BUILD_BENCHMARKS=OFF
cmake --build build-webhost --target brakon_data brakon_icons --parallel "$jobs"

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DBRAKON_WEB_DATA_DIR="$PWD/build-webhost/data" -DBRAKON_WEB_ICON_DIR="$PWD/build-webhost/icons"
cmake --build build-web --parallel "$jobs"
# The floor page that the frame costs are set beside.
[ "$mode" != speed ] || cmake --build build-web --target brakon_floor --parallel "$jobs"

case "$mode" in
    serve)
        # A port that is taken ends the script with a message, before anything is served.
        exec node web/server.mjs build-web "$port"
        ;;
    test|prepare|speed)
        cd tests/web
        # A checkout that installed another release before keeps it until the lock file's
        # release is installed in its place: only that one is known to run on every Node.js
        # from Debian 12's on.
        locked=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
        installed=$(node -p "require('./node_modules/playwright-core/package.json').version" \
            2>/dev/null || :)
        [ "$installed" = "$locked" ] || npm ci --no-audit --no-fund
        case "$mode" in
            test) BRAKON_WEB_BUILD_DIR=$PWD/../../build-web exec node --test ./*.test.mjs ;;
            speed) exec node frame_cost.mjs --build ../../build-web ;;
        esac
        ;;
esac
