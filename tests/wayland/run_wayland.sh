#!/usr/bin/env bash
# The editor natively on Wayland: a private X server (Xvfb) holds a weston compositor (its X11
# back-end, so that xdotool's keys reach it as a seat's keyboard; the headless back-end has no
# input at all); the editor starts on weston with Qt's Wayland plugin and no X display, a text
# is typed into it, and screenshots show the text come and go.
# Usage: run_wayland.sh <typewriter executable>. Exits 77 (skipped) when weston, Xvfb,
# xdotool, ImageMagick or Qt's Wayland plugin is missing, or when weston cannot run here.
set -uo pipefail
exe=$1
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in weston Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/deps.sh --tests installs it)"
done
plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 || skip "Qt's Wayland plugin is not installed (qt6-wayland)"

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for log in "$work"/*.log; do echo "== $log"; cat "$log"; done; exit 1; }
. "$(dirname "$0")/../support/own_display.sh"

start_own_display "$work"; started=$?
pids+=("$display_pid")
[ $started = 0 ] || fail "Xvfb did not start"

# The kiosk shell shows the one application full size, with no panel to click by mistake.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --socket=typewriter-test \
  --width=800 --height=600 --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 60 test -S "$XDG_RUNTIME_DIR/typewriter-test" || skip "weston does not run here: $(tail -n3 "$work/weston.log")"

# A copy of its own, so that its settings stay in the scratch folder, and so do the recovery
# copies it leaves when it is ended.
export XDG_STATE_HOME="$work/state"
cp "$exe" "$work/typewriter"
(cd "$work" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=typewriter-test ./typewriter \
  >"$work/typewriter.log" 2>&1) &
pids+=($!)
shot() { import -window root -crop 800x600+0+0 +repage "$work/$1.png"; }
# Differing pixels of two screenshots.
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }
# The window is up when the screen stops being weston's empty background and holds still.
shot empty
up() {
  shot a; sleep 0.5; shot b
  [ "$(differ empty b)" -gt 10000 ] && [ "$(differ a b)" -lt 50 ]
}
wait_for 90 up || fail "the editor's window did not come up on weston"
kill -0 "${pids[2]}" 2>/dev/null || fail "the editor ended"

xdotool mousemove 400 300 click 1
sleep 0.5
shot before
xdotool type --delay 40 "Hello Wayland"
settled() { shot a; sleep 0.3; shot b; [ "$(differ a b)" -lt 50 ]; }
wait_for 30 settled
shot typed
typed=$(differ before typed)
# Thirteen characters of the memo's font are some hundreds of pixels; the caret alone a few.
[ "$typed" -gt 200 ] || fail "the typed text does not show (only $typed pixels changed)"
for _ in $(seq 13); do xdotool key BackSpace; sleep 0.03; done
wait_for 30 settled
shot erased
left=$(differ before erased)
[ "$left" -lt 60 ] || fail "$left pixels still differ after the text was erased"
echo "Wayland OK: the typed text changed $typed pixels, erased it leaves $left (the caret)"
