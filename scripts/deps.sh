#!/usr/bin/env bash
# Installs the Debian packages the editor, its tests and its benchmarks need (only what is missing),
# and any packages named as arguments.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev
  libsdl2-dev
  fonts-ipafont-gothic fonts-dejavu-core fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick
)
# Extra packages a script needs for itself (the sanitizer and fuzzing builds: clang).
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  # sudo resets the environment: the setting has to go through it.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
