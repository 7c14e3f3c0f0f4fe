#!/usr/bin/env bash
# Full-screen capture to PNG, whole process, side by side on one 3840 x 2160 display:
# our command line, scrot, maim and ImageMagick's import, in turns, each several times.
# Reports the median time and the file size of each, and our time as a share of each.
#
#   bash bench/side_by_side_capture.sh [ROUNDS]
#
# Needs a release build (cmake --build --preset release) and the packages scrot, maim
# and imagemagick; it installs none of them.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-7}
width=3840
height=2160
build=build/release
program=$build/pelimond-screenshot
wallpaper_tool=$build/bench/pmds-screenshot-like-wallpaper
for tool in Xvfb openbox scrot maim import xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install scrot maim imagemagick)" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$wallpaper_tool" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -nolisten tcp -screen 0 "${width}x${height}x24" 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
xdpyinfo >/dev/null
openbox >/dev/null 2>&1 &
pids+=($!)

# A desktop with screenshot-like content: panels, text, a photo-like region.
"$wallpaper_tool"

declare -A command=(
  [pelimond-screenshot]="$program --capture screen --output"
  [scrot]="scrot --overwrite --silent"
  [maim]="maim --hidecursor"
  [import]="import -window root"
)
tools=(pelimond-screenshot scrot maim import)

now_ms() { date +%s%3N; }
declare -A times
for round in $(seq "$rounds"); do
  for tool in "${tools[@]}"; do
    file="$work/$tool.png"
    rm -f "$file"
    start=$(now_ms)
    ${command[$tool]} "$file" >/dev/null 2>&1
    times[$tool]+="$(( $(now_ms) - start )) "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ours=$(echo "${times[pelimond-screenshot]}" | median)
echo "Full-screen capture to PNG of a ${width} x ${height} display, median of $rounds runs"
printf '%-20s %9s %12s %14s  %s\n' tool "time ms" "size bytes" "ours/this time" "all times ms"
for tool in "${tools[@]}"; do
  t=$(echo "${times[$tool]}" | median)
  size=$(stat -c %s "$work/$tool.png")
  ratio=$(awk -v a="$ours" -v b="$t" 'BEGIN { printf "%.2f", a / b }')
  printf '%-20s %9s %12s %14s  %s\n' "$tool" "$t" "$size" "$ratio" "${times[$tool]}"
done
echo "cores: $(nproc)"
