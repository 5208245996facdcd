#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (optionally on a file).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" -DTYPEWRITER_TESTS=OFF
exec "$here/build/typewriter" "$@"
