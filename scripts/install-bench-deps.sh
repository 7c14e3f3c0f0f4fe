#!/usr/bin/env bash
# Installs what bench/side_by_side_capture.py needs beyond scripts/install-deps.sh: the
# peers it runs against and the photograph it shows. Not needed by the build or tests.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

packages=(
  xvfb openbox x11-utils util-linux imagemagick
  # the peers
  scrot maim
  # the photograph: /usr/share/wallpapers/Path/contents/images/2560x1600.jpg
  plasma-workspace-wallpapers
)

exec bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
