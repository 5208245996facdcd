#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, 1024x768) under the openbox window manager,
# with openbox's own iconify animation switched off so that the program's shows.
# Exits 77 (skipped) when Xvfb, openbox or xdotool is missing: scripts/deps.sh installs them.
set -uo pipefail
for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/deps.sh installs it); the desktop test needs a real X server and window manager."
    exit 77
  fi
done

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../support/own_display.sh"

start_own_display "$work"; started=$?
xvfb_pid=$display_pid
[ $started = 0 ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }

cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><animateIconify>no</animateIconify></theme>
  <focus><focusNew>yes</focusNew></focus>
  <desktops><number>1</number></desktops>
</openbox_config>
XML
# openbox announces itself on the root window once it manages the display;
# should it end before that, it is started again (a few times); the log is shown on failure.
start_openbox() {
  XDG_CONFIG_HOME="$work" openbox --config-file "$work/rc.xml" >>"$work/openbox.log" 2>&1 &
  wm_pid=$!
}
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
start_openbox
starts=1
deadline=$((SECONDS + 180))
until managed; do
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    if [ "$starts" -ge 3 ]; then echo "openbox ended before it managed the display:"; cat "$work/openbox.log"; exit 1; fi
    start_openbox
    starts=$((starts + 1))
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "openbox did not take over the display (started $starts times):"; cat "$work/openbox.log"; exit 1
  fi
  sleep 0.2
done

QT_QPA_PLATFORM=xcb "$@"
