#!/usr/bin/env bash
# Kills a save with SIGKILL at random moments, 20 times in each kind of folder, and checks
# that no file is lost: after every kill the file holds the whole old or the whole new
# content, or (where the file is written in place) its backup holds the whole old content.
#   tests/faults/kill-during-save.sh [build folder, default build] [megabytes, default 100]
# Kinds: a plain folder (saved by rename), a folder the user may not write to (written in
# place after a backup; needs root, runs the save as "nobody"), a file with a second hard
# link (written in place after a backup beside it).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build}"
mb="${2:-100}"
cmake --build "$build" --target save_driver >/dev/null
driver="$build/tests/faults/save_driver"
size=$((mb * 1024 * 1024))
root="$(mktemp -d /tmp/kill-during-save.XXXXXX)"
chmod 755 "$root"
trap 'chmod -R u+w "$root" 2>/dev/null; rm -rf "$root"' EXIT
old_sum="$(head -c "$size" /dev/zero | tr '\0' o | sha256sum | cut -d' ' -f1)"
new_sum="$(head -c "$size" /dev/zero | tr '\0' n | sha256sum | cut -d' ' -f1)"

as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi

prepare() {  # kind -> folder/doc.txt with the old content
  local kind="$1" dir="$root/$1"
  chmod -R u+w "$dir" 2>/dev/null || true
  rm -rf "$dir" "$root/cache"
  mkdir -p "$dir" "$root/cache"
  head -c "$size" /dev/zero | tr '\0' o >"$dir/doc.txt"
  case "$kind" in
    readonly)
      chown -R 65534:65534 "$dir" "$root/cache" 2>/dev/null || true
      chmod 555 "$dir" ;;
    hardlink)
      ln "$dir/doc.txt" "$dir/link.txt" ;;
  esac
}

run_save() {  # kind -> runs the save in the background; its pid in $pid
  local kind="$1"
  local prefix=()
  [ "$kind" = readonly ] && prefix=("${as_user[@]}")
  XDG_CACHE_HOME="$root/cache" "${prefix[@]}" "$driver" "$root/$kind/doc.txt" "$size" n 2>/dev/null &
  pid=$!
}

total_broken=0
for kind in plain readonly hardlink; do
  # How long one whole save takes here, to spread the kills over it.
  prepare "$kind"
  start=$(date +%s%N)
  run_save "$kind"; wait "$pid"
  full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  old=0 new=0 backup=0 broken=0 litter=0
  for i in $(seq 1 20); do
    prepare "$kind"
    delay_ms=$(( RANDOM % (full_ms + 1) ))
    run_save "$kind"
    sleep "$(awk "BEGIN { print $delay_ms / 1000 }")"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sum="$(sha256sum <"$root/$kind/doc.txt" | cut -d' ' -f1)"
    if [ "$sum" = "$old_sum" ]; then old=$((old + 1))
    elif [ "$sum" = "$new_sum" ]; then new=$((new + 1))
    else
      # Written in place when killed: the backup must hold the old content whole.
      ok=0
      for b in "$root/$kind"/doc.txt.*.tw~ "$root"/cache/morva-typewriter/doc.txt.*.tw~; do
        [ -f "$b" ] && [ "$(sha256sum <"$b" | cut -d' ' -f1)" = "$old_sum" ] && ok=1
      done
      if [ $ok -eq 1 ]; then backup=$((backup + 1)); else broken=$((broken + 1)); fi
    fi
    litter=$((litter + $(find "$root/$kind" -name '.doc.txt.*' | wc -l)))
  done
  echo "$kind folder (a whole save: ${full_ms} ms): 20 kills -> old $old, new $new, old kept in backup $backup, broken $broken; temporary files left $litter"
  total_broken=$((total_broken + broken))
done
echo "broken files: $total_broken"
[ "$total_broken" -eq 0 ]
