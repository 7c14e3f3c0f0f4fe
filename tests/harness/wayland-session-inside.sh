#!/bin/sh
# Run inside a headless Wayland test session (see WaylandSession.h), as the test user,
# with XDG_RUNTIME_DIR the session's folder:
#   ready           sway's config runs it once sway is up: PipeWire, then the environment
#   kwin-session    the session kwin_wayland runs: lives until $XDG_RUNTIME_DIR/stop appears
#   gnome-session   run by dbus-run-session: gnome-shell, living until the stop file appears
# The session's environment goes to $XDG_RUNTIME_DIR/env, one NAME=VALUE a line, written
# last: the harness waits for that file.
set -u
RUN=$XDG_RUNTIME_DIR

write_env() {
  dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP \
      XDG_SESSION_TYPE XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
      XDG_STATE_HOME SWAYSOCK 2>/dev/null
  env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS|SWAYSOCK|XDG_[A-Z_]+|KDE_[A-Z_]+)=' \
      > "$RUN/env.tmp"
  mv "$RUN/env.tmp" "$RUN/env"
}

# xdg-desktop-portal-wlr exits without PipeWire; mutter's screen cast needs it too.
start_pipewire() {
  pipewire >"$RUN/pipewire.log" 2>&1 &
  i=0
  while [ ! -S "$RUN/pipewire-0" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
}

wait_for_stop() {  # while the stop file is missing and the process $1 (if any) lives
  while [ ! -e "$RUN/stop" ]; do
    if [ -n "${1:-}" ] && ! kill -0 "$1" 2>/dev/null; then return; fi
    sleep 0.1
  done
}

case "${1:-}" in
ready)
  start_pipewire
  write_env ;;
kwin-session)
  start_pipewire
  write_env
  wait_for_stop ;;
gnome-session)
  start_pipewire
  # gnome-shell 43 connects to the system bus at start where /run/systemd/seats exists,
  # and dies without one: when none runs, it gets a private empty one
  if [ ! -S /run/dbus/system_bus_socket ]; then
    cat > "$RUN/system-bus.conf" <<'XML'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><auth>EXTERNAL</auth><listen>unix:tmpdir=/tmp</listen>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
XML
    dbus-daemon --config-file="$RUN/system-bus.conf" --nofork --print-address=5 5>"$RUN/sysbus.addr" &
    i=0
    while [ ! -s "$RUN/sysbus.addr" ] && [ $i -lt 100 ]; do sleep 0.02; i=$((i + 1)); done
    DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$RUN/sysbus.addr")
    export DBUS_SYSTEM_BUS_ADDRESS
  fi
  gnome-shell --headless --wayland --virtual-monitor "$PMDS_WAYLAND_SIZE" \
      --wayland-display wayland-gnome >"$RUN/shell.log" 2>&1 &
  SHELL_PID=$!
  i=0
  until grep -q "GNOME Shell started at" "$RUN/shell.log"; do
    kill -0 $SHELL_PID 2>/dev/null || exit 1
    [ $i -ge 600 ] && exit 1
    sleep 0.05; i=$((i + 1))
  done
  # mutter logs the X display it set up and writes the cookie file into the runtime folder
  DISPLAY=$(grep -o 'Using public X11 display :[0-9]*' "$RUN/shell.log" | tail -1 | awk '{print $NF}')
  XAUTHORITY=$(ls "$RUN"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  WAYLAND_DISPLAY=wayland-gnome
  export DISPLAY XAUTHORITY WAYLAND_DISPLAY
  # unsandboxed programs may take non-interactive portal screenshots without the dialog
  if [ "${PMDS_WAYLAND_ALLOW_SCREENSHOT:-0}" = 1 ]; then
    gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
        -o /org/freedesktop/impl/portal/PermissionStore \
        -m org.freedesktop.impl.portal.PermissionStore.SetPermission \
        screenshot true screenshot '' "['yes']" >/dev/null
  fi
  write_env
  wait_for_stop $SHELL_PID
  kill -TERM $SHELL_PID 2>/dev/null
  i=0
  while kill -0 $SHELL_PID 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill -KILL $SHELL_PID 2>/dev/null ;;
*)
  echo "usage: $0 ready|kwin-session|gnome-session" >&2
  exit 2 ;;
esac
