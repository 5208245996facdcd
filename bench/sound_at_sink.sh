#!/usr/bin/env bash
# Key to sound at a PulseAudio null sink: a private server of the user's own (its own runtime
# folder, no other client), the real window playing to it, the sink's monitor recorded.
#   sound_at_sink.sh BUILD_DIR [sound_at_sink options]
set -euo pipefail
build="$1"; shift
scratch="$(mktemp -d)"
mkdir -m 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch" XDG_STATE_HOME="$scratch/state"
. "$(dirname "$0")/../tests/support/null_sink.sh"
sink_pid=""
trap '[ -n "$sink_pid" ] && kill $sink_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"; true' EXIT
start_null_sink "$scratch" || { echo "the sound server did not start" >&2; cat "$scratch/pulse.log" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen "$build/bench/sound_at_sink" "$sink_pid" "$@"
