#!/bin/sh
# Installs those of the named Debian packages that are not installed yet, with one
# `apt-get update` first, through sudo when not run as root. Installs nothing when all are there.
set -eu

missing=""
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -n "$missing" ] || exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while; wait for it rather than fail.
$sudo apt-get -o DPkg::Lock::Timeout=600 update </dev/null
# shellcheck disable=SC2086
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $missing </dev/null
