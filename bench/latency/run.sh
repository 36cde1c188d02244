#!/usr/bin/env bash
# What a person at a viewer feels, ours against x11vnc with TigerVNC's viewer,
# each pair serving the same Xvfb display and showing it on a second Xvfb:
#
#   - key to echo: a key pressed in the viewer's window, until the viewer's
#     pixels show the served program's answer to it;
#   - change to screen: a drawing made on the served display, until the
#     viewer's pixels show it;
#   - the CPU the viewer (and the server) take a second for a still
#     1920x1080 screen;
#   - the frames a second the viewer shows of a screen that changes every
#     20 ms, through a proxy that makes the round trip 100 ms.
#
# usage: bench/latency/run.sh [BUILD_DIR]     (default: build)
# The build needs the targets lumivue-server, lumivue-viewer and
# lumivue-latency-probe; the peers are Debian's x11vnc and tigervnc-viewer.
# SAMPLES (default 60) sets the samples of each delay.
# Everything listens on 127.0.0.1; every process started here is ended on exit.
set -euo pipefail

build=${1:-build}
samples=${SAMPLES:-60}
here=$(cd "$(dirname "$0")" && pwd)
probe=$build/lumivue-latency-probe

for tool in Xvfb x11vnc xtigervncviewer python3 ss "$build/lumivue-server" "$build/lumivue-viewer" "$probe"; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 1; }
done

me=run.sh
source "$here/harness.sh"

# Starts a viewer of 127.0.0.1:PORT on the viewer display; sets $viewer.
start_viewer() {
  local kind=$1 to_port=$2
  if [[ $kind == ours ]]; then
    start viewer env DISPLAY="$viewer_display" "$build/lumivue-viewer" connect "127.0.0.1:$to_port"
  else
    start viewer env DISPLAY="$viewer_display" xtigervncviewer "127.0.0.1::$to_port"
  fi
  viewer=$last
}

stop_pair() {
  stop "$viewer"
  stop "$server"
}

# utime + stime of a process, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

start_xvfb viewer 2048x1280x24
viewer_display=$display
start_xvfb served 1600x1000x24
served=$display
start_xvfb still 1920x1080x24
still=$display
start echo "$probe" echo-window "$served"
start echo_still "$probe" echo-window "$still"

declare -A result
ticks=$(getconf CLK_TCK)
for kind in ours peer; do
  echo "run.sh: $kind: key to echo, change to screen ($samples samples each)" >&2
  start_server "$kind" "$served"
  start_viewer "$kind" "$port"
  read -r result[$kind.key.median] result[$kind.key.p90] _ result[$kind.key.missed] \
    < <("$probe" key-to-echo "$served" "$viewer_display" "$samples")
  read -r result[$kind.change.median] result[$kind.change.p90] _ result[$kind.change.missed] \
    < <("$probe" change-to-screen "$served" "$viewer_display" "$samples")

  echo "run.sh: $kind: frames shown through a 100 ms round trip" >&2
  stop "$viewer"
  start proxy python3 "$here/delaying_proxy.py" "$port" 100
  proxy=$last
  for _ in $(seq 100); do
    [[ -s $work/proxy.log ]] && break
    sleep 0.1
  done
  start_viewer "$kind" "$(head -n1 "$work/proxy.log")"
  result[$kind.fps]=$("$probe" frames "$served" "$viewer_display" 10 20)
  stop "$proxy"
  stop_pair

  echo "run.sh: $kind: CPU for a still 1920x1080 screen" >&2
  start_server "$kind" "$still"
  start_viewer "$kind" "$port"
  # One drawing through, then the screen stays still.
  "$probe" change-to-screen "$still" "$viewer_display" 1 >/dev/null
  sleep 2
  viewer_before=$(cpu_ticks "$viewer")
  server_before=$(cpu_ticks "$server")
  sleep 10
  result[$kind.viewer_cpu]=$(awk -v t="$(($(cpu_ticks "$viewer") - viewer_before))" -v hz="$ticks" \
    'BEGIN { printf "%.3f", t / hz / 10 }')
  result[$kind.server_cpu]=$(awk -v t="$(($(cpu_ticks "$server") - server_before))" -v hz="$ticks" \
    'BEGIN { printf "%.3f", t / hz / 10 }')
  stop_pair
done

echo "| measure | lumivue-server + lumivue-viewer | x11vnc + xtigervncviewer | ours / peer |"
echo "|---|---|---|---|"
row "key to echo, median (ms)" key.median
row "key to echo, 90th percentile (ms)" key.p90
row "change to screen, median (ms)" change.median
row "change to screen, 90th percentile (ms)" change.p90
row "still 1920x1080: viewer CPU (s/s)" viewer_cpu
row "still 1920x1080: server CPU (s/s)" server_cpu
row "100 ms round trip, a change every 20 ms: frames shown a second" fps
echo "samples that showed nothing within 5 s: ours ${result[ours.key.missed]} + ${result[ours.change.missed]}," \
  "peer ${result[peer.key.missed]} + ${result[peer.change.missed]}"
