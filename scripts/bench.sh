#!/usr/bin/env bash
# Builds with the benchmarks and runs them (the edit control against QPlainTextEdit, the
# color memo's painting, the typing sounds, typing while the recovery copy is written, the
# bitmap menus, minimizing through the animation hooks and the caption zoom, and key to pixel
# on an X server).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --tests
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYPEWRITER_BENCH=ON
cmake --build "$here/build" -j2 --target bench_memo bench_colmemo bench_sounds bench_bmpmenu bench_animwnd \
  bench_recovery key_to_pixel bare_key_client typewriter
export QT_QPA_PLATFORM=offscreen
"$here/build/bench/bench_memo" "$@"
"$here/build/bench/bench_memo" --memory=memo
"$here/build/bench/bench_memo" --memory=plain
"$here/build/bench/bench_colmemo"
"$here/build/bench/bench_sounds"
"$here/build/bench/bench_recovery"
"$here/build/bench/bench_bmpmenu"
"$here/build/bench/bench_animwnd" --benchmark_filter=Minimize
# The zoom is drawn on an X server only.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$here/build/bench/bench_animwnd" --benchmark_filter=CaptionZoom
# Key to pixel, as a user's key through the X server: the bare Xlib client (the floor), then the
# editor empty and on a 10 MB document with tags and keywords.
doc="$(mktemp -d)"
trap 'rm -rf "$doc"' EXIT
# The editor is ended by SIGTERM: its recovery copies stay in the scratch folder, not the user's.
probe() { XDG_STATE_HOME="$doc/state" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$here/build/bench/key_to_pixel" "$@"; }
probe -- "$here/build/bench/bare_key_client"
probe -- "$here/build/typewriter"
probe --make-file "$doc/ten.html" 10485760 -- "$here/build/typewriter" "$doc/ten.html"
