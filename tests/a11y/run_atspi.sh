#!/usr/bin/env bash
# Runs the screen-reader test program (its path is the first argument, the rest goes to it) the
# way a desktop with a screen reader on runs a program: a private X server, a session bus, and
# the accessibility bus from at-spi-bus-launcher with the screen reader marked as running, so
# that Qt's AT-SPI bridge comes on. Exits 77 (skipped) with a message when those are not
# installed; with --check it only does that.
set -u

missing=()
for tool in Xvfb dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=("at-spi-bus-launcher (at-spi2-core)")
# Debian's own Python: the binding is its package.
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || missing+=("python3-pyatspi")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the screen-reader test needs ${missing[*]}; scripts/deps.sh installs them." >&2
  exit 77
fi
[ "${1:-}" = "--check" ] && exit 0

work="$(mktemp -d /tmp/typewriter-atspi.XXXXXX)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/run" HOME="$work/home" XDG_STATE_HOME="$work/home/.local/state"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"

. "$(dirname "$0")/../support/own_display.sh"
start_own_display "$work"; started=$?
pids+=("$display_pid")
[ $started = 0 ] || { echo "the X server did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" > "$work/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
for _ in $(seq 1 300); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 --screen-reader=1 > "$work/atspi.log" 2>&1 &
pids+=($!)
# The launcher is up when it tells the accessibility bus's address; the test program skips
# itself when that never happens.
for _ in $(seq 1 300); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done

program="$1"
shift
# A hard limit, so that a hang never holds up the run.
# Qt's bridge reads the launcher's flags at start and now and then reads them as off; it is kept
# on, as a screen reader that is running keeps it.
timeout -k 10 300 env QT_QPA_PLATFORM=xcb LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" "$@"
rc=$?
[ $rc -ne 0 ] && { echo "--- at-spi-bus-launcher log" >&2; tail -n 20 "$work/atspi.log" >&2; }
exit $rc
