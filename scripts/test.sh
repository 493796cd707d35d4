#!/bin/sh
# Sets up and builds the game, then runs the whole test suite: unit, integration and end-to-end
# tests (the end-to-end tests start their own virtual X servers, so no display is needed).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
# The same game built for the browser, which the suite plays in a headless Chromium.
scripts/web.sh prepare
cd build
ctest --output-on-failure --parallel "$(nproc)"
