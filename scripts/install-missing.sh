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
$sudo apt-get update </dev/null
# shellcheck disable=SC2086
$sudo apt-get install -y --no-install-recommends $missing </dev/null
