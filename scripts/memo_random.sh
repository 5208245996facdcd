#!/usr/bin/env bash
# The memo's differential test with many seeds, by hand (too long for every build):
#   ./scripts/memo_random.sh [seeds, default 1000] [steps per seed, default 1000] [first seed]
# runs that many seeds of random edits in code page 932 and in UTF-8 against the byte model.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
cmake --build "$build" -j2 --target test_memo_random
export QT_QPA_PLATFORM=offscreen TW_RANDOM_SEEDS="${1:-1000}" TW_RANDOM_STEPS="${2:-1000}" TW_RANDOM_FIRST="${3:-1000}"
exec "$build/tests/test_memo_random" --gtest_filter='RandomEditsMany.*'
