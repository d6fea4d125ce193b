# Shared by the tmux_*_test.sh scripts: a private tmux server with an
# 80x25 window, a DOS tree in a temporary directory, and polling of the
# screen. Sourced, not run.

set -u

: "${TALMEX_BINARY:?TALMEX_BINARY must name the built talmex}"
# 77: the skip code the scripts are registered with.
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed (scripts/setup installs it)" >&2; exit 77; }

# Generous, for a loaded CI machine; a passing run never waits this long.
WAIT_SECONDS=${TALMEX_TMUX_WAIT:-20}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-tmux.XXXXXX")
# A private server whose socket goes away with the temporary directory.
SOCKET=$WORK/tmux.sock
CASE=""
TARGET=""
unset TMUX

# The questions for the patch and for the file "E" edits.
PATCH_PROMPT="Please enter the QuakeC Game Patch (enter 'list' for a list of patches: "
EDIT_PROMPT="Please enter QC file you wish to edit: "

# The eight menu lines as every pass shows them; the prompt follows.
MENU_LINES="<E>dit a QC File
<C>ompile current files
<M>odify PROGS.SRC file
<N>ew QC File
<W>ork on another QuakeC Patch
<L>ist QuakeC Directories
<T>est with QUAKE
<Q>uit"

cleanup() {
  tmux -S "$SOCKET" kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The panes' commands run through tmux's default-shell, which is the login
# shell unless set: /usr/sbin/nologin for the user of a package build.
printf 'set -g default-shell /bin/sh\n' >"$WORK/tmux.conf"
tmx() { tmux -S "$SOCKET" -f "$WORK/tmux.conf" "$@"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The drive C: of every case, with the tools on PATH. EDIT.COM records the
# terminal mode it was given in edit.stty, leaves the terminal raw when
# edit.raw exists (as a crashed full-screen editor would), and last appends
# its working directory and arguments to edit.log. QCCDOS.EXE does nothing.
make_drive() {
  local c=$WORK/c
  mkdir -p "$c/QUAKE" "$c/TOOLS"
  : >"$c/QUAKE/QUAKE.EXE"
  {
    echo '#!/bin/sh'
    printf 'w=%q\n' "$WORK"
    echo 'stty -g >"$w/edit.stty"'
    echo 'if [ -e "$w/edit.raw" ]; then stty raw -echo; fi'
    echo 'printf "%s|%s\n" "$PWD" "$*" >>"$w/edit.log"'
  } >"$c/TOOLS/EDIT.COM"
  printf '#!/bin/sh\nexit 0\n' >"$c/TOOLS/QCCDOS.EXE"
  chmod +x "$c/TOOLS/EDIT.COM" "$c/TOOLS/QCCDOS.EXE"
}

# make_patch NAME LINE...: a patch directory below C:\QUAKE whose PROGS.SRC
# holds the given lines (CR LF); each line of the form name.qc also gets its
# file, NAME.QC in upper case as a DOS tree has it.
make_patch() {
  local dir=$WORK/c/QUAKE/$1 line base
  shift
  mkdir -p "$dir"
  : >"$dir/PROGS.SRC"
  for line in "$@"; do
    printf '%s\r\n' "$line" >>"$dir/PROGS.SRC"
    case $line in
      *.qc)
        base=${line%.qc}
        printf '// %s\n' "$base" >"$dir/${base^^}.QC"
        ;;
    esac
  done
}

fail() {
  local i where=""
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do where+=" ${BASH_SOURCE[i]##*/}:${BASH_LINENO[i - 1]}"; done
  echo "FAIL: $* (at$where)" >&2
  if [ -n "$TARGET" ]; then
    echo "--- screen of $TARGET (cursor $(cursor)) ---" >&2
    tmx capture-pane -p -t "$TARGET" | cat -n >&2
    [ -e "$CASE/rc" ] && echo "--- the shell ended with $(cat "$CASE/rc")" >&2
  fi
  exit 1
}

# start_shell NAME STARTDIR ARG...: a new session NAME running talmex in the
# host directory STARTDIR. A wrapper records the terminal mode before and
# after the shell, its pid and its exit code in $CASE, and keeps the pane
# open afterwards so that its last screen can still be read.
start_shell() {
  local name=$1 start=$2
  shift 2
  CASE=$WORK/case-$name
  TARGET=$name
  mkdir -p "$CASE"
  {
    echo 'c=$1'
    echo 'while [ ! -e "$c/go" ]; do sleep 0.01; done'
    echo 'stty -g >"$c/stty.before"'
    printf 'cd %q || exit 99\n' "$start"
    printf 'env -i TERM="$TERM" TZ=UTC LC_ALL=C.UTF-8 HOME=%q PATH=%q TALMEX_DRIVES=%q ' \
      "$WORK" "$WORK/c/TOOLS:/usr/bin:/bin" "C=$WORK/c"
    printf 'sh -c %q sh "$c"' 'echo $$ >"$1/pid"; shift; exec "$@"'
    printf ' %q' "$TALMEX_BINARY" "$@"
    echo
    echo 'echo $? >"$c/rc.part"'
    echo 'stty -g >"$c/stty.after"'
    echo 'mv "$c/rc.part" "$c/rc"'
    echo 'exec sleep 3600'
  } >"$CASE/run.sh"

  tmx new-session -d -s "$name" -x 80 -y 25 "bash $(printf %q "$CASE/run.sh") $(printf %q "$CASE")" ||
    fail "tmux new-session"
  tmx set -g status off \; set -g default-size 80x25 \; set -g history-limit 5000 \
    \; set -g scroll-on-clear on \; resize-window -t "$name" -x 80 -y 25 >/dev/null ||
    fail "tmux options"
  local size
  size=$(tmx display -p -t "$name" '#{pane_width}x#{pane_height}')
  [ "$size" = 80x25 ] || fail "pane is $size, not 80x25"
  touch "$CASE/go"
}

keys() { tmx send-keys -t "$TARGET" -l "$1"; }
hexkeys() { tmx send-keys -t "$TARGET" -H "$@"; }
cursor() { tmx display -p -t "$TARGET" '#{cursor_x},#{cursor_y}'; }
pane_tty() { tmx display -p -t "$TARGET" '#{pane_tty}'; }

# The 25 rows and the cursor, read in one server command so they agree.
snapshot() {
  tmx capture-pane -p -t "$TARGET" \; display -p -t "$TARGET" 'cursor=#{cursor_x},#{cursor_y}'
}

# expect_screen X Y: waits until the screen shows the rows on stdin (the rest
# empty; trailing blanks do not count) with the cursor at column X, row Y
# (from 0). A row written "*" matches any text.
expect_screen() {
  local want_cursor="cursor=$1,$2" deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  local -a want got
  mapfile -t want
  while [ ${#want[@]} -lt 25 ]; do want+=(""); done
  local i
  for i in "${!want[@]}"; do want[i]=${want[i]%"${want[i]##*[! ]}"}; done
  while :; do
    mapfile -t got < <(snapshot)
    local ok=1
    [ ${#got[@]} -eq 26 ] && [ "${got[25]}" = "$want_cursor" ] || ok=0
    for ((i = 0; ok && i < 25; i++)); do
      [ "${want[i]}" = "*" ] || [ "${got[i]}" = "${want[i]}" ] || ok=0
    done
    [ $ok = 1 ] && return 0
    if [ "$(now_ms)" -gt "$deadline" ]; then
      echo "--- expected ($want_cursor) / shown (${got[25]:-?}) ---" >&2
      for ((i = 0; i < 25; i++)); do
        local mark=" "
        [ "${want[i]}" = "*" ] || [ "${got[i]:-}" = "${want[i]}" ] || mark="!"
        printf '%s%2d |%s|\n%s   |%s|\n' "$mark" "$i" "${want[i]}" "$mark" "${got[i]:-}" >&2
      done
      TARGET="" fail "screen not as expected"
    fi
    sleep 0.05
  done
}

# expect_rows_from N X Y: as expect_screen, for the rows from N on; the rows
# above may show anything.
expect_rows_from() {
  local n=$1
  shift
  expect_screen "$@" < <(for ((; n > 0; n--)); do echo "*"; done; cat)
}

# Row N exactly as the terminal holds it, trailing blanks included.
row_exact() { tmx capture-pane -p -N -t "$TARGET" -S "$1" -E "$1"; }

# The rows that scrolled off into the history, oldest first.
history_rows() {
  local n
  n=$(tmx display -p -t "$TARGET" '#{history_size}')
  [ "$n" -gt 0 ] && tmx capture-pane -p -t "$TARGET" -S "-$n" -E -1
}

# wait_for_row TEXT: until a row of the screen is TEXT, trailing blanks aside.
wait_for_row() {
  local deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  until tmx capture-pane -p -t "$TARGET" | sed 's/ *$//' | grep -qxF -- "$1"; do
    [ "$(now_ms)" -gt "$deadline" ] && fail "no row [$1] on the screen"
    sleep 0.05
  done
}

# wait_for_lines FILE N: until FILE has N lines.
wait_for_lines() {
  local deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  until [ -e "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; do
    [ "$(now_ms)" -gt "$deadline" ] && fail "$1 did not reach $2 lines: $(cat "$1" 2>/dev/null)"
    sleep 0.05
  done
}

# The last rows of the screen that hold anything, from the bottom up to N.
last_rows() { tmx capture-pane -p -t "$TARGET" | sed 's/ *$//' | grep -v '^$' | tail -n "$1"; }

# wait_text TEXT: the pane shows TEXT somewhere, its wrapped rows joined.
wait_text() {
  local deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  until tmx capture-pane -p -J -t "$TARGET" | grep -qF -- "$1"; do
    [ "$(now_ms)" -gt "$deadline" ] && fail "the pane never showed: $1"
    sleep 0.05
  done
}

wait_for_file() {
  local deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  until [ -e "$1" ]; do
    [ "$(now_ms)" -gt "$deadline" ] && fail "timed out waiting for $1"
    sleep 0.05
  done
}

# Waits for the shell to end; its exit code lands in EXIT_CODE.
wait_exit() {
  wait_for_file "$CASE/rc"
  EXIT_CODE=$(cat "$CASE/rc")
}

expect_eq() {
  [ "$2" = "$3" ] || fail "$1: expected [$3], got [$2]"
}

# The mode was put back exactly as the wrapper found it.
expect_mode_restored() {
  local before after
  before=$(cat "$CASE/stty.before")
  after=$(cat "$CASE/stty.after")
  [ -n "$before" ] || fail "no terminal mode recorded before the shell"
  [ "$before" = "$after" ] || fail "terminal mode not restored: before $before, after $after"
}

# While the shell reads a line the terminal must not echo or edit by itself.
expect_shell_mode() {
  local mode
  mode=$(stty -F "$(pane_tty)" -a) || fail "stty -F $(pane_tty)"
  case " $mode " in
    *" -icanon "*) ;;
    *) fail "terminal still canonical while the shell reads: $mode" ;;
  esac
  case " $mode " in
    *" -echo "*) ;;
    *) fail "terminal still echoes while the shell reads: $mode" ;;
  esac
}

# From the first menu of a patch with a PROGS.DAT: "C", confirmed with "y",
# up to the ten-second pause after the compiler.
confirm_compile() {
  expect_rows_from 13 14 13 <<<"Enter choice: "
  keys c
  hexkeys 0d
  expect_rows_from 15 16 16 <<<"THIS WILL OVERWRITE THE CURRENT PROGS.DAT.
Overwrite(Y/N)? "
  keys y
  hexkeys 0d
  expect_screen 0 2 <<<"Running QuakeC Compilier...
QuakeC Compilier finished..."
}

# At the patch prompt of a new shell (row 5): eight characters fill the row
# and put the cursor on the next one at once; Backspace, Ctrl-H and Ctrl-S
# erase back across the wrap. Leaves "mymodxy" typed, the cursor at 79,5.
type_across_the_wrap() {
  keys mymodxyz
  expect_rows_from 5 0 6 <<<"${PATCH_PROMPT}mymodxyz"
  hexkeys 7f
  expect_rows_from 5 79 5 <<<"${PATCH_PROMPT}mymodxy"
  keys z12
  expect_rows_from 5 2 6 <<<"${PATCH_PROMPT}mymodxyz
12"
  hexkeys 7f 08 13
  expect_rows_from 5 79 5 <<<"${PATCH_PROMPT}mymodxy"
}

# From the menu's prompt: Q ends the shell with 0, the farewell alone on the
# screen, and the terminal as it was found.
quit_with_farewell() {
  keys q
  hexkeys 0d
  wait_exit
  expect_eq "exit code after Q" "$EXIT_CODE" 0
  expect_screen 0 3 <<'END'
Thank you for using the Zorvane v0.8 Beta.
*
      you might think this needs or bug reports.
END
  [[ $(tmx capture-pane -p -t "$TARGET" -S 1 -E 1) =~ ^"      Contact "[^\ ]+" for anything"$ ]] ||
    fail "second farewell line"
  expect_mode_restored
}
