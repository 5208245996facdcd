#!/usr/bin/env bash
# Installs the Debian packages the editor, its tests and its benchmarks need (only what is missing),
# and any packages named as arguments.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev
  libsdl2-dev libasound2-dev
  fonts-ipafont-gothic fonts-dejavu-core fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick xdotool x11-utils
  libxcb1-dev
  desktop-file-utils appstream dpkg-dev
  # A real window manager for the desktop test of minimizing.
  openbox
  # Japanese input for the real input-method test: fcitx5 with Mozc, Qt 6's fcitx module, a
  # session bus.
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus-daemon
  # The accessibility bus and a screen reader's client of it (Python's AT-SPI binding) for the
  # screen-reader test.
  at-spi2-core python3-pyatspi
)
# Extra packages a script needs for itself (the sanitizer and fuzzing builds: clang).
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Right after a desktop starts, its own updater often holds apt's locks: wait for them
  # (up to ten minutes) instead of failing at once.
  lock=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${lock[@]}" update -qq
  # sudo resets the environment: the setting has to go through it.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
