#!/usr/bin/env bash
# Builds with the benchmarks and runs them (the edit control against QPlainTextEdit, the
# color memo's painting, keys in large documents, the typing sounds, typing while the recovery
# copy is written, the bitmap menus, minimizing through the animation hooks and the caption zoom,
# start-up and large files, key to pixel on an X server, and key to sound at a PulseAudio sink,
# also through a real input method).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --tests
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYPEWRITER_BENCH=ON
cmake --build "$here/build" -j2 --target bench_memo bench_colmemo bench_sounds bench_bmpmenu bench_animwnd bench_bigdoc \
  bench_recovery bench_startup key_to_pixel bare_key_client bare_qt_key_client sound_at_sink ime_key_to_sound typewriter
export QT_QPA_PLATFORM=offscreen
"$here/build/bench/bench_memo" "$@"
"$here/build/bench/bench_memo" --memory=memo
"$here/build/bench/bench_memo" --memory=plain
"$here/build/bench/bench_colmemo"
"$here/build/bench/bench_bigdoc"
"$here/build/bench/bench_sounds"
# Key to sound at a PulseAudio null sink of its own, after pauses, and the server's cost at rest.
"$here/bench/sound_at_sink.sh" "$here/build"
# The same through fcitx5 and Mozc on a private X server and bus, quiet and beside two CPU hogs
# (skipped, with a word why, where the input method is not installed).
for load in quiet loaded; do
  bash "$here/tests/ime/run_input_method.sh" --sink fcitx5 x11 $load "$here/build/bench/ime_key_to_sound" || [ $? = 77 ]
done
"$here/build/bench/bench_recovery"
"$here/build/bench/bench_bmpmenu"
"$here/build/bench/bench_animwnd" --benchmark_filter=Minimize
# The zoom is drawn on an X server only.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$here/build/bench/bench_animwnd" --benchmark_filter=CaptionZoom
# The programs below are ended by signals: their recovery copies stay in a scratch folder, and no
# copy the user left is offered to them.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME="$scratch/state"
# Start-up, large files and Ctrl+End as the user sees them: the real program watched from outside
# on an X server whose black root shows when the window is painted.
xvfb-run -a -s "-screen 0 1024x768x24 -br" "$here/build/bench/bench_startup" "$here/build/typewriter" --sizes=0,10,100,500
# Key to pixel, as a user's key through the X server: the bare Xlib client (the floor), a bare Qt
# window (Qt's own floor), then the editor empty and on a 10 MB document with tags and keywords.
probe() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$here/build/bench/key_to_pixel" "$@"; }
probe -- "$here/build/bench/bare_key_client"
probe -- "$here/build/bench/bare_qt_key_client"
probe -- "$here/build/typewriter"
probe --make-file "$scratch/ten.html" 10485760 -- "$here/build/typewriter" "$scratch/ten.html"
