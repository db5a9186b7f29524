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
build/tools/catalog_server/kelvory_catalog_server --port "$PORT" ${FOLDER:+--folder "$FOLDER"} &
SERVER=$!
trap 'kill $SERVER 2>/dev/null' EXIT INT TERM
# Wait until the service answers (at most ~10 s).
i=0
while [ $i -lt 100 ]; do
    if (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null; then break; fi
    i=$((i + 1)); sleep 0.1
done
build/src/kelvory --catalog-origin "http://127.0.0.1:$PORT" "$@"
