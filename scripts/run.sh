#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program and starts it. Without a reachable
# X display it starts one of its own (Xvfb with a window manager and a tray host).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target pelimond-screenshot
program=build/release/pelimond-screenshot

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program" "$@"
fi

echo "No X display is reachable (DISPLAY='${DISPLAY:-}')."
echo "Starting Pelimond Screen Shot on a private virtual display instead."
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

displayfile=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$displayfile" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$displayfile")"
rm -f "$displayfile"
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$program" "$@" &
app=$!
pids+=($app)
echo "The program runs on display $DISPLAY."
echo "See it:  DISPLAY=$DISPLAY import -window root screen.png"
echo "Press Ctrl+C to stop it and the display."
wait "$app"
