#!/usr/bin/env bash
# Builds the Debian package, has lintian check it (an error fails; warnings are shown), and
# tries it as a user of Debian 12 would: installs it with apt,
# starts the installed editor under Xvfb and quits it with Ctrl+Q, checks that its settings
# went to ~/.config/morva-typewriter/, then removes the package and checks that nothing of it
# stays behind. Needs root and a machine where the package is not installed. Not part of
# the test suite.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
package=morva-typewriter
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }
installed() { dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' | sed -n 's/^ii *//p' | sort; }

[ "$(id -u)" -eq 0 ] || fail "run this as root (it installs and removes a package)"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  fail "$package is already installed; remove it first"
fi

"$here/scripts/deps.sh" --tests
"$here/scripts/build.sh"
step "cpack -G DEB"
(cd "$here/build" && rm -f ${package}_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$here"/build/${package}_*.deb)
dpkg-deb --field "$deb"
step "dpkg -c $(basename "$deb")"
dpkg -c "$deb"
step "lintian $(basename "$deb")"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

before=$(mktemp)
trap 'rm -f "$before"' EXIT
installed >"$before"
step "apt-get install $deb"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq "$deb"
pulled=$(comm -13 "$before" <(installed) | grep -vx "$package" || true)
[ -z "$pulled" ] || echo "pulled in: $pulled"

id=$(basename "$(dpkg -L "$package" | grep '^/usr/share/applications/.*\.desktop$')" .desktop)
[ -x /usr/bin/typewriter ] || fail "/usr/bin/typewriter is missing"
desktop-file-validate "/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" >/dev/null
[ -f "/usr/share/icons/hicolor/256x256/apps/$id.png" ] || fail "the icon is missing"

step "start the installed editor under Xvfb, quit it with Ctrl+Q"
home=$(mktemp -d)
shot="$here/build/package-run.png"
HOME="$home" env -u XDG_CONFIG_HOME xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -e
  typewriter & pid=$!
  win=$(timeout 60 xdotool search --sync --onlyvisible --name "^Untitled\.txt$" | head -1)
  sleep 1
  import -window root "$1"
  xdotool windowfocus --sync "$win" key --clearmodifiers ctrl+q
  timeout 30 tail --pid=$pid -f /dev/null || { kill $pid; exit 1; }
  wait $pid' check "$shot"
echo "screenshot: $shot"
ini="$home/.config/$package/memo.ini"
[ -f "$ini" ] || fail "no settings at $ini"
echo "settings written to ~/.config/$package/memo.ini:"
cat "$ini"
grep -q '^width=' "$ini" || fail "$ini holds no width"
[ ! -e /usr/bin/memo.ini ] || fail "settings were written beside the installed program"
rm -rf "$home"

step "apt-get purge $package"
files=$(dpkg -L "$package")
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -qq "$package"
# shellcheck disable=SC2086
[ -z "$pulled" ] || DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -qq $pulled
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && fail "$package still installed"
left=0
while read -r f; do
  # Folders shared with other packages stay; files of ours must not.
  if [ -e "$f" ] && [ ! -d "$f" ]; then echo "left behind: $f"; left=1; fi
done <<<"$files"
[ "$left" -eq 0 ] || fail "files of the package remain"
diff "$before" <(installed) || fail "the installed packages differ from before"
echo "package OK: installed, ran, wrote its settings to the config folder, removed cleanly"
