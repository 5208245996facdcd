#!/usr/bin/env bash
# Key to sound at a PulseAudio null sink: a private server of the user's own (its own runtime
# folder, no other client), the real window playing to it, the sink's monitor recorded.
#   sound_at_sink.sh BUILD_DIR [sound_at_sink options]
set -euo pipefail
build="$1"; shift
scratch="$(mktemp -d)"
mkdir -m 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch" XDG_STATE_HOME="$scratch/state"
pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --use-pid-file=no \
  --load="module-null-sink sink_name=typing" --load=module-native-protocol-unix --log-target=stderr \
  2>"$scratch/pulse.log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$scratch"; true' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
QT_QPA_PLATFORM=offscreen "$build/bench/sound_at_sink" "$server" "$@"
