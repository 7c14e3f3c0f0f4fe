#!/usr/bin/env bash
# What the layer views of the build (cmake/PmdsLayer.cmake) cannot stop, since system
# headers are on every layer's path: only the X11 back end includes xcb or Xlib headers,
# and nothing outside the platform layer takes a window's native id.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if grep -rnE '#include <(xcb|X11)/' src --include=*.h --include=*.cpp | grep -v '^src/platform/x11/'; then
  echo "check-layers: xcb or X11 headers outside src/platform/x11" >&2
  status=1
fi
if grep -rnE '\bwinId\(\)' src --include=*.h --include=*.cpp | grep -v '^src/platform/'; then
  echo "check-layers: native window ids outside src/platform" >&2
  status=1
fi
exit $status
