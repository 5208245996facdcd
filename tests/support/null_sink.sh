# Shell helper for the runners that time sounds (sourced, not run).

# Starts a PulseAudio server of the caller's own, in its XDG_RUNTIME_DIR (which no other client
# shares), with a null sink as its only and default sink, its log in FOLDER/pulse.log; leaves the
# server's process id in sink_pid. Fails when it does not take clients within ten seconds.
start_null_sink() {
  local folder="$1"
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --use-pid-file=no \
    --load="module-null-sink sink_name=typing" --load=module-native-protocol-unix --log-target=stderr \
    2>"$folder/pulse.log" &
  sink_pid=$!
  local _
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && return 0; sleep 0.1; done
  return 1
}
