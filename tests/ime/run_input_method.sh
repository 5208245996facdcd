#!/usr/bin/env bash
# Runs the real input-method test program on a private X server with a session bus of its own
# and one input-method framework with Mozc on in every new input context, the program using
# Qt's module for that framework:
#   run_input_method.sh fcitx5|ibus x11|wayland quiet|loaded PROGRAM [ARGUMENTS ...]
#   run_input_method.sh --check fcitx5|ibus [x11|wayland]
#   run_input_method.sh --sink fcitx5|ibus ...
# "wayland" runs the program on a weston compositor in a window of the X server (weston's X11
# back-end, so that xdotool's keys reach it as a seat's keyboard), with a Japanese key map so
# that weston knows the Zenkaku_Hankaku key too. "loaded" keeps two CPU hogs busy beside it all the while, so that the input method answers
# late as on a busy machine. Mozc's server refuses to run as root, so as root all of it runs as
# the user nobody. Exits 77 (skipped) with a message when the framework or the tools are not
# installed; with --check it only does that. With --sink the program's sounds go to a PulseAudio
# server of the run's own with a null sink (the benchmarks that time a key to its sound), its
# process id in TYPEWRITER_SINK_PID.
set -u

if [ "${1:-}" = "--inner" ]; then
  shift
  export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config" XDG_STATE_HOME="$WORK/home/.local/state"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  pids=()
  cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
    # Mozc's server leaves its starter behind, and IBus its engines: ours are the ones with
    # this run's home.
    for p in /proc/[0-9]*; do
      [ "${p#/proc/}" != $$ ] && grep -qzx "HOME=$HOME" "$p/environ" 2>/dev/null && kill "${p#/proc/}" 2>/dev/null
    done
    wait 2>/dev/null
  }
  trap cleanup EXIT

  . "$(dirname "$0")/own_display.sh"
  if [ "$SINK" = yes ]; then
    . "$(dirname "$0")/null_sink.sh"
    start_null_sink "$WORK"; started=$?
    pids+=("$sink_pid")
    [ $started = 0 ] || { echo "the sound server did not start" >&2; cat "$WORK/pulse.log" >&2; exit 1; }
    export TYPEWRITER_SINK_PID=$sink_pid
  fi
  start_own_display "$WORK"; started=$?
  pids+=("$display_pid")
  [ $started = 0 ] || { echo "the X server did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  # Xvfb's keyboard has no Zenkaku_Hankaku key: xdotool would lend it a spare key code for each
  # press and take it back at once, and a program that reads the key map a moment later (on a
  # loaded machine) finds nothing there. A Japanese keyboard has the key for good, left of 1; so
  # does this one. weston makes its own key map from the names the X server gives for its map:
  # they say Japanese too.
  cat > "$WORK/keyboard.py" <<'PY'
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
ZENKAKU_HANKAKU, ITS_CODE = 0xFF2A, 49
if not x.XKeysymToKeycode(display, ZENKAKU_HANKAKU):
    x.XChangeKeyboardMapping(display, ITS_CODE, 1, (ctypes.c_ulong * 1)(ZENKAKU_HANKAKU), 1)
names = b"evdev\0pc105\0jp\0\0\0"
x.XChangeProperty(display, x.XDefaultRootWindow(display), x.XInternAtom(display, b"_XKB_RULES_NAMES", 0),
                  x.XInternAtom(display, b"STRING", 0), 8, 0, names, len(names))
x.XSync(display, 0)
PY
  python3 "$WORK/keyboard.py" || { echo "could not give the keyboard a Zenkaku_Hankaku key" >&2; exit 1; }

  # A session bus that starts nothing by itself: the desktop's service files would start a
  # second fcitx5 (or ibus-daemon) for the first call that comes before ours has its name, and
  # ours would then end ("another fcitx already running").
  printf '%s\n' '<busconfig>' '  <type>session</type>' "  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>" \
    '  <policy context="default">' '    <allow send_destination="*" eavesdrop="true"/>' \
    '    <allow eavesdrop="true"/>' '    <allow own="*"/>' '  </policy>' '</busconfig>' > "$WORK/bus.conf"
  dbus-daemon --config-file="$WORK/bus.conf" --nofork --nopidfile > "$WORK/dbus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  # The bus is up when it answers, not when its socket shows.
  for _ in $(seq 1 300); do
    dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply /org/freedesktop/DBus \
      org.freedesktop.DBus.GetId >/dev/null 2>&1 && break
    sleep 0.1
  done

  if [ "$LOAD" = loaded ]; then
    for _ in 1 2; do
      (while :; do :; done) &
      pids+=($!)
    done
  fi

  case "$FRAMEWORK" in
    fcitx5)
      # Mozc is the group's default input method and is on in every new input context.
      mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
      printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=mozc' '' \
        '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=mozc' 'Layout=' '' \
        '[GroupOrder]' '0=Default' > "$XDG_CONFIG_HOME/fcitx5/profile"
      printf '%s\n' '[Behavior]' 'ActiveByDefault=True' 'ShareInputState=No' > "$XDG_CONFIG_HOME/fcitx5/config"
      export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
      fcitx5 --disable=all --enable=dbus,dbusfrontend,mozc,classicui,xcb,keyboard > "$WORK/im.log" 2>&1 &
      pids+=($!)
      export TYPEWRITER_IM_PID=$!
      # fcitx5 is up when it answers on the bus.
      for _ in $(seq 1 600); do
        fcitx5-remote >/dev/null 2>&1 && break
        kill -0 "$TYPEWRITER_IM_PID" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$TYPEWRITER_IM_PID" 2>/dev/null || { echo "fcitx5 ended as it started" >&2; cat "$WORK/im.log" >&2; exit 1; }
      export TYPEWRITER_IM_ON="fcitx5-remote -o" TYPEWRITER_IM_OFF="fcitx5-remote -c"
      ;;
    ibus)
      # Mozc is the engine, and starts in Hiragana rather than in direct input.
      mkdir -p "$XDG_CONFIG_HOME/mozc"
      printf '%s\n' 'engines {' '  name: "mozc-jp"' '  longname: "Mozc"' '  layout: "default"' \
        '  layout_variant: ""' '  layout_option: ""' '  rank: 80' '}' 'active_on_launch: True' \
        > "$XDG_CONFIG_HOME/mozc/ibus_config.textproto"
      export QT_IM_MODULE=ibus XMODIFIERS=@im=ibus GTK_IM_MODULE=ibus
      ibus-daemon --panel=disable --emoji-extension=disable --config=disable > "$WORK/im.log" 2>&1 &
      pids+=($!)
      export TYPEWRITER_IM_PID=$!
      # "ibus engine" fails when it cannot set the engine's key map ("default" is none), and
      # sets the X server's key map from the engine's layout when it can: the keyboard gets its
      # Zenkaku_Hankaku key again after that.
      on='ibus engine mozc-jp >/dev/null 2>&1; [ "$(ibus engine 2>/dev/null)" = mozc-jp ]'
      off="ibus engine xkb:us::eng && python3 '$WORK/keyboard.py'"
      for _ in $(seq 1 600); do eval "$on" && break; sleep 0.1; done
      export IBUS_ADDRESS="$(ibus address)"
      export TYPEWRITER_IM_ON="$on" TYPEWRITER_IM_OFF="$off"
      ;;
  esac

  platform=(QT_QPA_PLATFORM=xcb)
  if [ "$SESSION" = wayland ]; then
    # No key repeat: Qt repeats a key on Wayland itself, from when it hears the press, so on a
    # loaded machine a key pressed and let go at once could repeat while the program is busy.
    printf '%s\n' '[keyboard]' 'repeat-rate=0' > "$WORK/weston.ini"
    weston --config="$WORK/weston.ini" --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --socket=typewriter-ime \
      --width=1000 --height=700 --idle-time=0 > "$WORK/weston.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 600); do [ -S "$XDG_RUNTIME_DIR/typewriter-ime" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/typewriter-ime" ] || { echo "weston did not start" >&2; cat "$WORK/weston.log" >&2; exit 1; }
    # The X server's keys go to the window under the pointer: weston's. weston sets the X
    # server's key map of its own, without the Zenkaku_Hankaku key.
    xdotool mousemove 500 350
    python3 "$WORK/keyboard.py" || { echo "could not give the keyboard a Zenkaku_Hankaku key" >&2; exit 1; }
    platform=(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=typewriter-ime)
  fi

  # A hard limit, so that a hang never holds up the run.
  timeout -k 10 300 env "${platform[@]}" "$WORK/program" "$@"
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "--- $FRAMEWORK log" >&2
    tail -n 40 "$WORK/im.log" >&2
  fi
  exit $rc
fi

check=false
if [ "${1:-}" = "--check" ]; then check=true; shift; fi
sink=no
if [ "${1:-}" = "--sink" ]; then sink=yes; shift; fi
framework=${1:-}
missing=()
for tool in Xvfb xdotool dbus-daemon python3; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x /usr/lib/mozc/mozc_server ] || missing+=("mozc_server (mozc-server)")
[ $sink = no ] || command -v pulseaudio >/dev/null 2>&1 || missing+=(pulseaudio)
modules=/usr/lib/*/qt6/plugins/platforminputcontexts
case "$framework" in
  fcitx5)
    command -v fcitx5 >/dev/null 2>&1 || missing+=(fcitx5)
    compgen -G "/usr/lib/*/fcitx5/fcitx5-mozc.so" >/dev/null || missing+=(fcitx5-mozc)
    compgen -G "$modules/libfcitx5platforminputcontextplugin.so" >/dev/null || missing+=("Qt 6 fcitx module (fcitx5-frontend-qt6)")
    ;;
  ibus)
    command -v ibus-daemon >/dev/null 2>&1 || missing+=(ibus)
    [ -x /usr/lib/ibus-mozc/ibus-engine-mozc ] || missing+=(ibus-mozc)
    compgen -G "$modules/libibusplatforminputcontextplugin.so" >/dev/null || missing+=("Qt 6 ibus module (qt6-base)")
    ;;
  *) echo "usage: $0 [--check] fcitx5|ibus x11|wayland quiet|loaded PROGRAM [ARGUMENTS ...]" >&2; exit 2 ;;
esac
session=${2:-x11}
case "$session" in
  x11) ;;
  wayland)
    for tool in weston setxkbmap; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" >/dev/null || missing+=("Qt's Wayland plugin (qt6-wayland)")
    ;;
  *) echo "the session is x11 or wayland, not $session" >&2; exit 2 ;;
esac
if [ "$(id -u)" -eq 0 ]; then command -v setpriv >/dev/null 2>&1 || missing+=("setpriv"); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the real input-method test with $framework on $session needs ${missing[*]}; scripts/deps.sh --tests installs them." >&2
  exit 77
fi
$check && exit 0
load=${3:-}
case "$load" in quiet | loaded) ;; *) echo "the load is quiet or loaded, not $load" >&2; exit 2 ;; esac
shift 3

work="$(mktemp -d /tmp/typewriter-ime.XXXXXX)"
chmod 755 "$work"
# The program is copied where the ordinary user can reach it whatever the build folder's rights.
cp "$1" "$work/program"
# With the sound module it finds beside itself.
cp "$(dirname "$1")/typewriter-sound.so" "$work/"
shift
chmod 755 "$work/program" "$work/typewriter-sound.so"

cp "$0" "$work/run.sh"
cp "$(dirname "$0")/../support/own_display.sh" "$(dirname "$0")/../support/null_sink.sh" "$work/"
# Screenshots are taken into the run's folder and copied out at the end.
mkdir "$work/shots"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
fi

status=0
shots=""
[ -n "${IME_SHOTS:-}" ] && shots="$work/shots"
"${as_user[@]}" env -i PATH="$PATH" LANG=C.UTF-8 WORK="$work" FRAMEWORK="$framework" SESSION="$session" LOAD="$load" SINK="$sink" IME_SHOTS="$shots" bash "$work/run.sh" --inner "$@" || status=$?
if [ -n "$shots" ]; then
  mkdir -p "$IME_SHOTS" && cp "$shots"/*.png "$IME_SHOTS"/ 2>/dev/null
fi
rm -rf "$work"
exit $status
