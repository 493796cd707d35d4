#!/bin/sh
# Builds the Debian source package and the binary packages on this machine, the way
# dpkg-buildpackage builds them (debian/), from the sources as they are here (changed or not,
# without what git ignores, such as build trees), into OUT (default build-deb/): brakon_<version>
# .dsc and .tar.xz, brakon_<version>_<arch>.deb, its -dbgsym package, .buildinfo and .changes.
# The build tree is OUT/brakon-<version>/obj-<gnu type>/.
#
#   scripts/build-deb.sh [OUT]
#
# Needs the Build-Depends of debian/control (dpkg-buildpackage names what is missing). It takes
# DEB_BUILD_OPTIONS as Debian's tools do: "nocheck" leaves the tests out, "parallel=N" sets the
# number of compiler runs (default: JOBS, or all processors). A brand-new root that has nothing
# but the Build-Depends is what scripts/debian-clean-root.sh builds in.
set -eu

cd "$(dirname "$0")/.."
out=${1:-build-deb}
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
mkdir -p "$out"
out=$(cd "$out" && pwd)
tree=$out/brakon-$version
rm -rf "$tree" "$out"/brakon_"$version"* "$out"/brakon-dbgsym_"$version"*
mkdir "$tree"

if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2> /dev/null
else
    tar --exclude=./build --exclude='./build-*' --exclude=./node_modules \
        --exclude=./tests/web/node_modules --exclude='*.bmp' -cf - .
fi | tar -C "$tree" -xf -

case " ${DEB_BUILD_OPTIONS:-} " in
*" parallel="*) ;;
*) DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${JOBS:-$(nproc)}" ;;
esac
export DEB_BUILD_OPTIONS
cd "$tree"
dpkg-buildpackage -us -uc
