#!/bin/sh
# Installs every Debian 12 package needed to build, run and test Kelvory.
# Used by the README's commands and by .ci/run; keep the list here only.
# usage: tools/install-deps.sh [--check]
#   --check: install nothing; exit 0 when every package is installed, else
#            name the missing ones and exit 1 (no sudo, no network).
set -e
PACKAGES="
g++ cmake ninja-build pkg-config
qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev qt6-pdf-dev
libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins libgl-dev
fonts-dejavu-core xvfb xauth
libbenchmark-dev tuxpaint-data
openclipart-svg
qt6-image-formats-plugins
"
if [ "$1" = "--check" ]; then
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && exit 0
    echo "missing packages:$missing"
    exit 1
fi
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086 # one word a package
$SUDO apt-get install -y --no-install-recommends $PACKAGES
