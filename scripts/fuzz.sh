#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer (and AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/, and runs each for the given time.
#   ./scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Each target starts from its seed corpus (tests/fuzz/corpus/<subject>) and grows a working
# corpus in build-fuzz/corpus/<subject>; inputs that fail land in build-fuzz/findings/<subject>.
# Inputs worth keeping are copied into the seed corpus by hand (small ones), so that ctest
# replays them in every build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
"$here/scripts/deps.sh" clang libclang-rt-14-dev
cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DTYPEWRITER_TESTS=OFF -DTYPEWRITER_FUZZ=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$here/build-fuzz" -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${targets[@]}"; do
  subject="${t#fuzz_}"
  work="$here/build-fuzz/corpus/$subject" findings="$here/build-fuzz/findings/$subject"
  mkdir -p "$work" "$findings"
  log="$here/build-fuzz/$t.log"
  echo "== $t: ${seconds}s"
  if ! "$here/build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$here/tests/fuzz/corpus/$subject" >"$log" 2>&1; then
    status=1
    echo "   FAILED: see $log and $findings/"
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" | sed 's/^/   /' || true
  echo "   corpus: $(ls "$work" | wc -l) inputs; findings: $(ls "$findings" | wc -l)"
done
exit $status
