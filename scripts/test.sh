#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Qt's offscreen platform.
#   ./scripts/test.sh             the plain suite (build/)
#   ./scripts/test.sh --sanitize  the same suite under AddressSanitizer and
#                                 UndefinedBehaviorSanitizer (build-sanitize/); any report fails
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
if [ "$sanitize" -eq 0 ]; then
  "$here/scripts/deps.sh" --tests
  "$here/scripts/build.sh" -DTYPEWRITER_TESTS=ON
  cd "$here/build"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
  exit
fi
"$here/scripts/deps.sh" --tests clang libclang-rt-14-dev
# clang builds it quicker; light optimisation and line tables keep reports readable.
cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DTYPEWRITER_TESTS=ON -DTYPEWRITER_SANITIZE=ON >/dev/null
cmake --build "$here/build-sanitize" -j"$(nproc)"
cd "$here/build-sanitize"
# No strict_string_checks: the X keyboard library legitimately strndup()s strings that are not
# NUL-terminated within their length.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
