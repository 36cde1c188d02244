#!/usr/bin/env bash
# Set up and build the server and the viewer (not the tests and benchmarks,
# nor the packages only they need, so the first start is quick), and start
# the emulated device with the server on it; it says on stderr where it
# listens (127.0.0.1 unless --listen names another address). Extra arguments
# go to the server, e.g. --port 5900 --screen 480x640x32.
set -euo pipefail
cd "$(dirname "$0")/.."
LUMIVUE_PARTS=programs BUILD_TARGETS="lumivue-server lumivue-viewer" scripts/setup.sh
# The device answers whoever reaches its port, without a login: it stays on
# this machine unless the arguments name an address to listen on.
for argument in "$@"; do
  if [ "$argument" = "--listen" ]; then exec build/lumivue-server "$@"; fi
done
exec build/lumivue-server --listen 127.0.0.1 "$@"
