#!/bin/sh
# The game in the browser. Installs what is missing (Emscripten, and for serving and testing
# Node.js, npm and Chromium), makes the data files with a native build in build-webhost/ and
# builds the page into build-web/.
#
#   scripts/web.sh          build the page
#   scripts/web.sh serve    build it and serve it on http://127.0.0.1:8000/ for a player
#   scripts/web.sh test     build it and play it in a headless Chromium (tests/web/web_test.mjs)
#   scripts/web.sh prepare  build it and install what the browser test needs, for `ctest -L web`
set -eu

cd "$(dirname "$0")/.."

mode=${1:-build}
case "$mode" in
    build|serve|test|prepare) ;;
    *) echo "Usage: scripts/web.sh [serve|test|prepare]" >&2; exit 2 ;;
esac

packages="g++ make cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
    libpng-dev emscripten"
testing=false
case "$mode" in test|prepare) testing=true ;; esac
[ "$mode" = serve ] && packages="$packages python3"
command -v node >/dev/null 2>&1 || packages="$packages nodejs"
if $testing; then
    packages="$packages chromium"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi

# shellcheck disable=SC2086
scripts/install-missing.sh $packages

jobs=$(nproc)

# The data files are drawn and synthesised by a native tool.
cmake -S . -B build-webhost -DBUILD_TESTING=OFF -DBRAKON_BUILD_BENCHMARKS=OFF
cmake --build build-webhost --target brakon_data --parallel "$jobs"

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DBRAKON_WEB_DATA_DIR="$PWD/build-webhost/data"
cmake --build build-web --parallel "$jobs"

case "$mode" in
    serve)
        echo "Brakon is served on http://127.0.0.1:8000/ (Ctrl+C stops it)."
        cd build-web
        exec python3 -m http.server 8000 --bind 127.0.0.1
        ;;
    test|prepare)
        cd tests/web
        # A checkout that installed another release before keeps it until the lock file's
        # release is installed in its place: only that one is known to run on every Node.js
        # from Debian 12's on.
        locked=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
        installed=$(node -p "require('./node_modules/playwright-core/package.json').version" \
            2>/dev/null || :)
        [ "$installed" = "$locked" ] || npm ci --no-audit --no-fund
        [ "$mode" = prepare ] || exec node web_test.mjs --build ../../build-web
        ;;
esac
