#!/bin/sh
# Builds Kelvory and starts it against the bundled local catalog service,
# which serves the coloring pages among Debian's clip art (openclipart-svg)
# and the line-art starters of tuxpaint-data.
# usage: tools/run-app.sh [--no-install] [extra kelvory arguments]
# Packages are installed only when some are missing (tools/install-deps.sh).
set -e
cd "$(dirname "$0")/.."
if [ "$1" = "--no-install" ]; then
    shift
elif ! tools/install-deps.sh --check >/dev/null; then
    tools/install-deps.sh
fi
tools/build.sh build --target kelvory kelvory_catalog_server
PORT=${KELVORY_CATALOG_PORT:-8321}
FOLDERS=""
for FOLDER in /usr/share/openclipart/svg /usr/share/tuxpaint/starters; do
    if [ -d "$FOLDER" ]; then FOLDERS="$FOLDERS --folder $FOLDER"; fi
done
LOG=$(mktemp)
# shellcheck disable=SC2086 # the folders' paths hold no blanks
build/tools/catalog_server/kelvory_catalog_server --port "$PORT" $FOLDERS >"$LOG" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; rm -f "$LOG"' EXIT INT TERM
# Wait until the service says how many pictures it serves: at once, or the
# first time a few seconds while it looks through the clip art (at most ~2 min).
i=0
until grep -q " pictures, " "$LOG"; do
    i=$((i + 1))
    if [ $i -gt 1200 ] || ! kill -0 $SERVER 2>/dev/null; then cat "$LOG"; echo "the local catalog did not start" >&2; exit 1; fi
    sleep 0.1
done
ORIGIN=$(sed -n 's/^listening on //p' "$LOG")
PAGES=$(sed -n 's/^\([0-9]*\) pictures, \([0-9]*\) books.*/\1 pages in \2 books/p' "$LOG")
echo "Kelvory is starting on the local catalog at $ORIGIN with $PAGES."
build/src/kelvory --catalog-origin "$ORIGIN" "$@"
