#!/bin/sh
# Installs every Debian 12 package needed to build, run and test Kelvory.
# Used by the README's commands and by .ci/run; keep the list here only.
set -e
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    g++ cmake ninja-build pkg-config \
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev qt6-pdf-dev \
    libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins libgl-dev \
    fonts-dejavu-core xvfb xauth \
    libbenchmark-dev tuxpaint-data
# WebP and TIFF pages (phones, scanners) are read through Qt's image-formats plugins.
$SUDO apt-get install -y --no-install-recommends qt6-image-formats-plugins
