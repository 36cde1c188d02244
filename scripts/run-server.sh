#!/usr/bin/env bash
# Set up, build, and start the emulated device with the server on it.
# Extra arguments go to the server, e.g. --port 5900 --screen 480x640x32.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/lumivue-server "$@"
