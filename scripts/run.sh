#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program and starts it. Without a reachable
# X display it shows the program working on a display of its own instead: Xvfb with a
# window manager and a tray host, the main window on it, and a capture of that display
# taken with the program's command line.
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
echo "Showing Pelimond Screen Shot on a private virtual display instead."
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

runtime=$(mktemp -d)  # a lock of its own, away from any instance of this user
XDG_RUNTIME_DIR="$runtime" "$program" "$@" &
pids+=($!)
if ! timeout 15 xdotool search --sync --onlyvisible --class '^TfrmPMDMain$' >/dev/null 2>&1; then
  echo "The main window did not appear." >&2
  exit 1
fi
sleep 1  # let the window manager draw the frame and the tray host the icon

mkdir -p screenshots
shot="$PWD/screenshots/pelimond-screenshot-$(date +%Y%m%d-%H%M%S).png"
"$program" --capture screen --output "$shot"
rm -rf "$runtime"
echo "The program ran on display $DISPLAY; its command line captured that display:"
echo "  $shot"
