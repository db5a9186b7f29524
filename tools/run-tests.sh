#!/bin/sh
# Builds everything and runs the whole test suite headless.
set -e
cd "$(dirname "$0")/.."
tools/build.sh build
cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j2
