#!/usr/bin/env bash
# Runs a command inside a private X11 desktop: Xvfb (1920x1080), the openbox window manager and a
# fresh D-Bus session bus. Everything started here ends with the command.
set -uo pipefail
display_num=${QUERRIN_TEST_DISPLAY:-}
if [ -z "$display_num" ]; then
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display_num=$n; break; fi
  done
fi
Xvfb ":$display_num" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
export DISPLAY=":$display_num"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
export WEBKIT_DISABLE_COMPOSITING_MODE=1
export NO_AT_BRIDGE=1
dbus-run-session -- bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 0.3; "$@"; rc=$?; kill $wm 2>/dev/null; exit $rc' desktop "$@"
