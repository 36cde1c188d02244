# What run.sh and page.sh share: a work folder, the processes they start
# (ended, last first, on exit, with the end of their logs when a run fails),
# Xvfb displays, free loopback ports and the wait for a listener. Sourced
# with $me set to the script's name, for its messages.
work=$(mktemp -d)
started=()

# Ends a process: TERM, then KILL if it is still there after 5 s.
stop() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$? i log
  # Last started first: the programs before the displays they use.
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[i]}"; done
  # A failed run shows what its programs said last.
  if ((status != 0)); then
    for log in "$work"/*.log; do
      [[ -s $log ]] || continue
      echo "$me: the end of $(basename "$log"):" >&2
      tail -n 5 "$log" >&2
    done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs a command in the background, logged under $work; sets $last to its pid.
start() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  last=$!
  started+=("$last")
}

# Starts an Xvfb of the given size; sets $display to its name.
start_xvfb() {
  local name=$1 size=$2
  start "$name" Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$work/$name.display"
  for _ in $(seq 100); do
    [[ -s $work/$name.display ]] && break
    sleep 0.1
  done
  [[ -s $work/$name.display ]] || { echo "$me: Xvfb $name did not start" >&2; exit 1; }
  display=:$(head -n1 "$work/$name.display")
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

wait_listening() {
  local port=$1
  for _ in $(seq 100); do
    [[ -n $(ss -ltnH "sport = :$port") ]] && return 0
    sleep 0.1
  done
  echo "$me: nothing listens on port $port" >&2
  exit 1
}

# Starts a server on a served display: "ours" or "peer"; sets $port and $server.
start_server() {
  local kind=$1 served=$2
  port=$(free_port)
  if [[ $kind == ours ]]; then
    start server "$build/lumivue-server" --display "$served" --no-window --port "$port" --home "$work/home.$port"
  else
    start server x11vnc -display "$served" -rfbport "$port" -localhost -shared -forever -nopw
  fi
  server=$last
  wait_listening "$port"
}

# One row of the table: the measure, ours, the peer's and their ratio, from
# the caller's result[ours.KEY] and result[peer.KEY].
row() {
  local label=$1 key=$2
  awk -v label="$label" -v ours="${result[ours.$key]}" -v peer="${result[peer.$key]}" 'BEGIN {
    ratio = peer > 0 ? sprintf("%.2f", ours / peer) : "peer 0"
    printf "| %s | %s | %s | %s |\n", label, ours, peer, ratio
  }'
}
