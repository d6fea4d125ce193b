#!/usr/bin/env bash
# The first screen of scripts/demo, from a checkout whose path is longer than
# a row: its lines are filled to the width (COLUMNS, else the terminal's)
# and broken between words, a path too long for a row after a slash, so
# that no word is cut where a row ends. Through a pipe with COLUMNS, and on
# tmux panes of several widths. cmake, fteqcc and talmex are stand-ins.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

root=$tmp/a-checkout-in-a-deep-directory/of-someones-home-with-long-names/zorvane-source-tree
mkdir -p "$root/scripts" "$root/demo" "$root/build/tools" "$tmp/bin"
cp "$source_dir/scripts/demo" "$source_dir/scripts/tiny_bsp.py" "$root/scripts/"
cp "$TALMEX_TOOLS_DIR/QUAKE.EXE" "$root/build/tools/"
cp -R "$source_dir/demo/hello" "$source_dir/demo/arena" "$root/demo/"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/fteqcc"
printf '#!/bin/sh\necho "the shell starts"\n' >"$root/build/talmex"
chmod +x "$tmp/bin/cmake" "$tmp/bin/fteqcc" "$root/build/talmex"
demo=$root/build/demo
quake=$demo/QUAKE

# The paragraphs of the first screen, each on one line.
expected="demo: prepared $quake
Zorvane demo: Q: is $demo, T: holds the bridges to your editor, fteqcc and Quake engine. \
At the patch prompt type hello, arena or list.
T starts the patch on a small map of the demo's own. In darkplaces-server, the engine \
scripts/setup --demo installs, that is a console server with no picture: type quit there to come \
back to the menu.
To play with a picture, put pak0.pak (the shareware data will do) into $quake/id1, remove \
$quake/id1/maps so that the game's own start map loads, and install an engine that draws \
(sudo apt-get install darkplaces)."
[ "${#demo}" -gt 100 ] || fail "the demo path is not longer than a row: $demo"

# The rows put back together: a row after one that ends in a slash goes on
# that path, any other after a blank; an empty row ends a paragraph.
paragraphs() {
  awk '{ sub(/ +$/, "") }
    $0 == "" { if (out != "") print out; out = ""; next }
    { out = out == "" ? $0 : out ~ /\/$/ ? out $0 : out " " $0 }
    END { if (out != "") print out }'
}

# A width at least the given one, in which each part of the paths fits (a
# part wider than a row can only be cut), whatever TMPDIR is.
longest=$(tr / '\n' <<<"$quake/id1" | awk '{ if (length($0) > n) n = length($0) } END { print n }')
fit() { echo $(($1 > longest + 1 ? $1 : longest + 1)); }

# check WHAT WIDTH ROWS: no row wider than WIDTH, every row ends between
# words or after a slash, and nothing is lost.
check() {
  local long
  long=$(awk -v w="$2" 'length($0) > w' <<<"$3")
  [ -z "$long" ] || fail "$1: rows wider than $2: $long"
  [ "$(paragraphs <<<"$3")" = "$expected" ] || fail "$1: the first screen is broken within words:
$3"
}

scrub() { rm -rf "$demo"; }

for width in 40 60 80 132; do
  width=$(fit "$width")
  scrub
  output=$(cd "$tmp" && env -i PATH="$tmp/bin:/usr/bin:/bin" HOME="$tmp" COLUMNS="$width" \
    bash "$root/scripts/demo" </dev/null 2>&1)
  [ "${output##*$'\n'}" = "the shell starts" ] || fail "COLUMNS=$width: the shell did not start: $output"
  check "COLUMNS=$width" "$width" "${output%$'\n'*}"
done

if command -v tmux >/dev/null 2>&1; then
  socket=$tmp/tmux.sock
  # Not the login shell, which may be /usr/sbin/nologin, for the pane's command.
  printf 'set -g default-shell /bin/sh\n' >"$tmp/tmux.conf"
  tmx() { tmux -S "$socket" -f "$tmp/tmux.conf" "$@"; }
  trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$tmp"' EXIT
  for width in 50 80 120; do
    width=$(fit "$width")
    scrub
    tmx new-session -d -s "w$width" -x "$width" -y 40 \
      "env -i PATH=$(printf %q "$tmp/bin:/usr/bin:/bin") HOME=$(printf %q "$tmp") TERM=screen \
       bash $(printf %q "$root/scripts/demo")" || fail "tmux new-session at width $width"
    tmx set -g status off \; set -g remain-on-exit on >/dev/null
    rows=
    for _ in $(seq 200); do
      rows=$(tmx capture-pane -p -t "w$width")
      grep -qF "Press Enter to start the shell..." <<<"$rows" && break
      sleep 0.05
    done
    grep -qF "Press Enter to start the shell..." <<<"$rows" || fail "width $width: no prompt came: $rows"
    [ "$(tmx display -p -t "w$width" '#{pane_width}')" = "$width" ] || fail "the pane is not $width wide"
    check "a pane $width wide" "$width" "$(grep -vF "Press Enter to start the shell..." <<<"$rows")"
    tmx kill-session -t "w$width"
  done
else
  skip "the first screen on a terminal" "tmux is missing (scripts/setup installs it)"
fi

finish demo_screen_test "the demo's first screen breaks between words at every width"
