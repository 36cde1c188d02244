#!/usr/bin/env bash
# What a person feels in the browser page, ours against noVNC, each showing
# the same Xvfb display in headless Chromium: `lumivue-viewer web` bridging
# to lumivue-server, and noVNC through websockify to x11vnc (Debian's novnc,
# websockify and x11vnc, run as they come):
#
#   - the CPU all Chromium's processes take a second, and the bytes a second
#     the page's WebSocket receives, for a still 1920x1080 screen;
#   - the frames a second the page shows of a screen that changes every
#     20 ms, through a proxy that makes the round trip 100 ms (between the
#     bridge, or websockify, and the server);
#   - change to screen: a drawing made on the served display, until the
#     page's canvas shows it.
#
# usage: bench/latency/page.sh [BUILD_DIR]     (default: build)
# The build needs the targets lumivue-server, lumivue-viewer and
# lumivue-latency-probe, and puppeteer-core in BUILD_DIR/browser-tools (the
# browser page test installs it there). CHROMIUM (default /usr/bin/chromium)
# is the browser; SAMPLES (default 30) sets the change-to-screen samples.
# Everything listens on 127.0.0.1; every process started here is ended on exit.
set -euo pipefail

build=${1:-build}
samples=${SAMPLES:-30}
chromium=${CHROMIUM:-/usr/bin/chromium}
here=$(cd "$(dirname "$0")" && pwd)
probe=$build/lumivue-latency-probe
tools=$build/browser-tools
novnc=/usr/share/novnc

for tool in Xvfb x11vnc websockify node python3 ss "$chromium" "$build/lumivue-server" "$build/lumivue-viewer" \
  "$probe"; do
  command -v "$tool" >/dev/null || { echo "page.sh: $tool is missing" >&2; exit 1; }
done
[[ -d $tools/node_modules/puppeteer-core ]] || { echo "page.sh: no puppeteer-core in $tools" >&2; exit 1; }
[[ -f $novnc/vnc.html ]] || { echo "page.sh: no noVNC in $novnc" >&2; exit 1; }

me=page.sh
source "$here/harness.sh"

# Starts the page's server, relaying to 127.0.0.1:PORT: our bridge or
# websockify with noVNC; sets $relay and $url.
start_relay() {
  local kind=$1 to_port=$2 http
  http=$(free_port)
  if [[ $kind == ours ]]; then
    start relay "$build/lumivue-viewer" web "127.0.0.1:$to_port" --http "127.0.0.1:$http"
    relay=$last
    for _ in $(seq 100); do
      url=$(grep -o 'http://[^ ]*' "$work/relay.log" | head -n1 || true)
      [[ -n $url ]] && break
      sleep 0.1
    done
    [[ -n $url ]] || { echo "page.sh: the bridge printed no address" >&2; exit 1; }
  else
    start relay websockify --web "$novnc" "127.0.0.1:$http" "127.0.0.1:$to_port"
    relay=$last
    wait_listening "$http"
    url="http://127.0.0.1:$http/vnc.html?autoconnect=true&host=127.0.0.1&port=$http"
  fi
}

# Starts the delaying proxy in front of 127.0.0.1:PORT; sets $proxy and $proxy_port.
start_proxy() {
  local to_port=$1
  start proxy python3 "$here/delaying_proxy.py" "$to_port" 100
  proxy=$last
  for _ in $(seq 100); do
    [[ -s $work/proxy.log ]] && break
    sleep 0.1
  done
  [[ -s $work/proxy.log ]] || { echo "page.sh: the proxy did not start" >&2; exit 1; }
  proxy_port=$(head -n1 "$work/proxy.log")
}

# Runs page_probe.mjs on the page at $url, the served display given.
page_probe() {
  local served=$1
  shift
  node "$here/page_probe.mjs" "$tools" "$chromium" "$url" "$served" "$@"
}

start_xvfb served 1600x1000x24
served=$display
start_xvfb still 1920x1080x24
still=$display
start echo "$probe" echo-window "$served"
start echo_still "$probe" echo-window "$still"

declare -A result
echo "page.sh: Chromium with a blank page" >&2
url=about:blank
read -r blank _ < <(page_probe "$still" still 10)
for kind in ours peer; do
  echo "page.sh: $kind: change to screen ($samples samples)" >&2
  start_server "$kind" "$served"
  start_relay "$kind" "$port"
  read -r result[$kind.change.median] result[$kind.change.p90] _ result[$kind.change.missed] \
    < <(page_probe "$served" change "$samples")
  stop "$relay"

  echo "page.sh: $kind: frames shown through a 100 ms round trip" >&2
  start_proxy "$port"
  start_relay "$kind" "$proxy_port"
  result[$kind.fps]=$(page_probe "$served" frames 10 20)
  stop "$relay"
  stop "$proxy"
  stop "$server"

  echo "page.sh: $kind: CPU and bytes for a still 1920x1080 screen" >&2
  start_server "$kind" "$still"
  start_relay "$kind" "$port"
  read -r result[$kind.cpu] result[$kind.bytes] result[$kind.relay_cpu] result[$kind.server_cpu] \
    < <(page_probe "$still" still 10 "$relay" "$server")
  stop "$relay"
  stop "$server"
done

echo "| measure | lumivue-server + lumivue-viewer web | x11vnc + websockify + noVNC | ours / noVNC |"
echo "|---|---|---|---|"
row "still 1920x1080: Chromium CPU, all processes (s/s)" cpu
row "still 1920x1080: bytes a second the page receives" bytes
row "still 1920x1080: bridge / websockify CPU (s/s)" relay_cpu
row "still 1920x1080: server CPU (s/s)" server_cpu
row "100 ms round trip, a change every 20 ms: frames shown a second" fps
row "change to screen, median (ms)" change.median
row "change to screen, 90th percentile (ms)" change.p90
echo "Chromium's CPU with a blank page: $blank s/s"
echo "samples that showed nothing within 5 s: ours ${result[ours.change.missed]}, noVNC ${result[peer.change.missed]}"
