#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and checks what a desktop finds there: the
# program, a valid desktop entry, valid AppStream metainfo, the icon at every size, the
# manual page and the copyright and changelog.
# Usage: check_install_tree.sh <build dir> <application id> <icon sizes...>
set -euo pipefail
build=$1 id=$2
shift 2
sizes=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The sound module's place is the one the build was configured with.
sound="$(sed -n 's/^TYPEWRITER_SOUND_DIR:INTERNAL=//p' "$build/CMakeCache.txt")/typewriter-sound.so"
expected=(bin/typewriter "$sound" "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  share/man/man1/typewriter.1.gz share/doc/morva-typewriter/copyright share/doc/morva-typewriter/changelog.gz)
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "the install tree holds other files than expected"
[ -x "$prefix/bin/typewriter" ] || fail "bin/typewriter is not executable"
# The sound libraries are the module's, loaded when the program plays: not the program's.
if readelf -d "$prefix/bin/typewriter" | grep -E 'NEEDED.*(SDL|pulse|asound)'; then
  fail "bin/typewriter needs the sound libraries itself"
fi
readelf -d "$prefix/$sound" | grep -q 'NEEDED.*libSDL2' || fail "the sound module does not load SDL"

entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
for line in "Type=Application" "Name=Morva TypeWriter" "Exec=typewriter %f" "Icon=$id" "Terminal=false" \
  "Categories=Utility;TextEditor;" "MimeType=text/plain;text/html;"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks \"$line\""
done
for key in 'Name\[ja\]' 'Comment\[ja\]'; do
  grep -qE "^$key=.*[^ -~]" "$entry" || fail "the desktop entry lacks a Japanese $key"
done

appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"

for s in "${sizes[@]}"; do
  got=$(identify -format '%wx%h %m' "$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png")
  [ "$got" = "${s}x${s} PNG" ] || fail "the ${s}x${s} icon is $got"
done
# The manual page renders without a warning and names what the program reads.
page=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/typewriter.1.gz" 2>"$prefix/man.warnings") ||
  fail "man cannot show the manual page"
[ ! -s "$prefix/man.warnings" ] || { cat "$prefix/man.warnings"; fail "the manual page has faults"; }
for word in --help --version memo.ini XDG_CONFIG_HOME TYPEWRITER_CODEPAGE; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page does not mention $word"
done
# The copyright file is machine-readable; the changelog's newest entry is this version.
head -n1 "$prefix/share/doc/morva-typewriter/copyright" |
  grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the machine-readable format"
version=$("$prefix/bin/typewriter" --version | awk '{print $NF}')
zcat "$prefix/share/doc/morva-typewriter/changelog.gz" | head -n1 | grep -qF "morva-typewriter ($version)" ||
  fail "the changelog's newest entry is not version $version"
echo "install tree OK: ${#expected[@]} files"
