#!/bin/sh
# Builds Kelvory and starts it against the bundled local catalog service,
# which serves the line-art starters of Debian's tuxpaint-data package.
# usage: tools/run-app.sh [--no-install] [extra kelvory arguments]
set -e
cd "$(dirname "$0")/.."
if [ "$1" = "--no-install" ]; then shift; else tools/install-deps.sh; fi
tools/build.sh build --target kelvory kelvory_catalog_server
PORT=${KELVORY_CATALOG_PORT:-8321}
FOLDER=/usr/share/tuxpaint/starters
[ -d "$FOLDER" ] || FOLDER=""
LOG=$(mktemp)
build/tools/catalog_server/kelvory_catalog_server --port "$PORT" ${FOLDER:+--folder "$FOLDER"} >"$LOG" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; rm -f "$LOG"' EXIT INT TERM
# Wait until the service says it listens (at most ~15 s).
i=0
until grep -q "listening on" "$LOG"; do
    i=$((i + 1))
    if [ $i -gt 150 ] || ! kill -0 $SERVER 2>/dev/null; then cat "$LOG"; echo "the local catalog did not start" >&2; exit 1; fi
    sleep 0.1
done
build/src/kelvory --catalog-origin "http://127.0.0.1:$PORT" "$@"
