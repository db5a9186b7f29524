#!/bin/sh
# Configure and build in the given folder (default: build). Builds are
# serialised with a lock so that parallel work on one machine never runs two
# compilers' worth of jobs at once.
# usage: tools/build.sh [build-dir] [cmake --build args...]
set -e
cd "$(dirname "$0")/.."
dir=${1:-build}
[ $# -gt 0 ] && shift
exec flock /tmp/kelvory-build.lock sh -c '
  dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$dir" "$@"
' sh "$dir" "$@"
