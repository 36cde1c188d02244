#!/usr/bin/env bash
# Keeps every core busy, so that tests run as on a loaded machine. Bounded:
# it stops by itself after SECONDS (default 1800), or when it is sent TERM or
# INT, and takes its workers with it.
#   scripts/busy-cores.sh [SECONDS] [WORKERS]   (WORKERS: default the core count)
set -u
limit=${1:-1800}
workers=${2:-$(nproc)}
pids=()
stop() { kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; exit 0; }
trap stop TERM INT
for ((i = 0; i < workers; i++)); do
  # Each worker spins on arithmetic until the bound: no I/O, no memory growth.
  (while ((SECONDS < limit)); do :; done) &
  pids+=($!)
done
wait
