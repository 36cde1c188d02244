#!/usr/bin/env bash
# Set up and build the server and the viewer (not the tests and benchmarks,
# nor the packages only they need, so the first start is quick), and start
# the emulated device with the server on it; it says on stderr where it
# listens. Extra arguments go to the server, e.g. --port 5900 --screen 480x640x32.
set -euo pipefail
cd "$(dirname "$0")/.."
LUMIVUE_PARTS=programs BUILD_TARGETS="lumivue-server lumivue-viewer" scripts/setup.sh
exec build/lumivue-server "$@"
