#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those:
#   deps.sh              what building and running the editor needs
#   deps.sh --tests      that and the test kit (tests, benchmarks, the package checks)
#   deps.sh [--tests] PACKAGE ...   and these packages too (clang for the sanitizer and fuzzing builds)
set -euo pipefail
# Building and running. Qt's Wayland plugin lets the editor run natively on a Wayland desktop.
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins qt6-wayland libgl-dev
  libsdl2-dev libasound2-dev libpulse-dev libxcb1-dev libxxhash-dev libfontconfig-dev
  # The keys an input method keeps, heard on Wayland.
  libwayland-dev libxkbcommon-dev qt6-base-private-dev
  fonts-ipafont-gothic fonts-dejavu-core fontconfig
)
# The test kit. None of it belongs on a desktop that only runs the editor: a second input-method
# framework there could change which one the login session picks.
tests=(
  python3 libgtest-dev libgmock-dev libbenchmark-dev
  # An X server of the tests' own, keys and clicks, screenshots, a second X client for the
  # primary selection, and a real window manager for the desktop test of minimizing.
  xvfb xauth imagemagick xdotool x11-utils xclip openbox
  # The key-to-pixel probe: keys sent through XTest, drawing seen through XDamage.
  libx11-dev libxtst-dev libxdamage-dev
  # A Wayland compositor without a screen, for the test of the native Wayland start.
  weston
  # Japanese input for the real input-method test: fcitx5 with Mozc, Qt 6's fcitx module, a
  # session bus; IBus with Mozc (Qt 6's IBus module comes with Qt).
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus-daemon ibus ibus-mozc
  # A sound server of the benchmarks' own, with a null sink to record from.
  pulseaudio
  # The install tree and the Debian package.
  desktop-file-utils appstream dpkg-dev lintian
  # The accessibility bus and a screen reader's client of it (Python's AT-SPI binding) for the
  # screen-reader test.
  at-spi2-core python3-pyatspi
)
if [ "${1:-}" = "--tests" ]; then
  shift
  packages+=("${tests[@]}")
fi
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
