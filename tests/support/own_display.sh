# Shell helpers that the tests' runners share (sourced, not run).

# Polls until the command succeeds or the seconds have passed (a loaded machine is slow).
wait_for() {
  local seconds="$1"; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# Starts a private X server (1024x768) on a display number it finds free itself, its log in
# FOLDER/xvfb.log; exports DISPLAY and leaves the server's process id in display_pid. Fails when
# the server has not started within a minute.
start_own_display() {
  local folder="$1"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  display_pid=$!
  wait_for 60 test -s "$folder/display" || return 1
  export DISPLAY=":$(head -n1 "$folder/display")"
}
