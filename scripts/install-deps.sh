#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libxcb1-dev libxcb-shm0-dev libxcb-keysyms1-dev libxcb-randr0-dev
  libxcb-icccm4-dev libxcb-xtest0-dev libxcb-cursor-dev libxcb-damage0-dev
  zlib1g-dev libjpeg62-turbo-dev libcurl4-openssl-dev
  xdg-utils fp-utils-3.2.2
  dpkg-dev file
  xvfb xauth openbox trayer xdotool xclip x11-utils x11-apps imagemagick
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libchm-bin
  clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format
  desktop-file-utils appstream man-db
  python3 util-linux procps
  # holds a save at one of its system calls in the interrupted-save test
  strace
  # hotkeys: XInput 2 key grabs beside the core ones; window titles in COMPOUND_TEXT
  # through Xlib; xterm in the title tests, GNOME Shell (X11) in the hotkey tests
  libxcb-xinput-dev libx11-dev xterm gnome-shell dbus-daemon
  # the test clipboard manager that takes a program's clipboard at its exit
  python3-xlib
  # Wayland: the headless sessions of the tests (sway, KWin, GNOME Shell with XWayland,
  # PipeWire and a private bus) and sway's tools: grim captures, wtype types, foot is a
  # native client, wl-clipboard reads the clipboard
  sway xwayland grim wtype foot wl-clipboard pipewire pipewire-bin dbus-bin libwayland-dev
  kwin-wayland libglib2.0-bin qt6-wayland
  # GNOME on Wayland: the desktop portal with GNOME's back end, the media-keys daemon that
  # runs custom keybindings, the tray extension, the bus monitor and python3-gi for the
  # tests' remote-desktop input and reference shots
  xdg-desktop-portal xdg-desktop-portal-gnome gnome-settings-daemon
  gnome-shell-extension-appindicator python3-gi
  # KDE Plasma: kbuildsycoca5 makes KWin read the desktop files that grant its services,
  # KDE's portal gives the global shortcuts, KWin's fake input drives the tests
  libkf5service-bin xdg-desktop-portal-kde
  plasma-wayland-protocols libwayland-bin
  # The window managers the end-to-end tests also run under (kwin with its usual frame)
  # and xfconfd for xfwm4 and its panel; their D-Bus daemon and xterm, the window they
  # shoot, are listed above.
  xfwm4 xfce4-panel xfconf kwin-x11 kwin-style-breeze mutter i3-wm fluxbox
)

exec bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
