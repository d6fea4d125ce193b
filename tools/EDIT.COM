#!/bin/sh
# Zorvane bridge: stands in for the DOS editor and starts the user's own
# editor on the files it is given.

me=$(basename -- "$0")

wait_for_enter() {
  if [ -t 0 ]; then
    printf 'Press Enter to return...' >&2
    read -r _ || true
  fi
}

editor=${VISUAL:-${EDITOR:-}}
if [ -z "$editor" ]; then
  for name in nano vi; do
    if command -v "$name" >/dev/null 2>&1; then
      editor=$name
      break
    fi
  done
fi
if [ -z "$editor" ]; then
  echo "$me: no editor found (looked for \$VISUAL, \$EDITOR, nano, vi); install one with: sudo apt-get install nano" >&2
  wait_for_enter
  exit 127
fi

# The shell names a new QC file NAME.QC but lists it in PROGS.SRC as
# NAME.qc; the compiler on a case-sensitive system opens the latter, so a
# file that does not exist yet gets its extension in lower case.
# A name that begins with "-" or "+" would be an option or a command to
# the editor (vi runs "+cmd"); "./" in front keeps it a file name.
for file in "$@"; do
  shift
  case $file in
    [-+]*) file=./$file ;;
  esac
  case $file in
    *.QC) [ -e "$file" ] || file=${file%.QC}.qc ;;
  esac
  set -- "$@" "$file"
done

# A line to open the one file at (TALMEX_EDIT_LINE, from the compiler
# bridge), in the form the editor takes; an editor whose form is not known
# gets the file alone.
line=${TALMEX_EDIT_LINE:-}
unset TALMEX_EDIT_LINE
case $line in
  '' | *[!0-9]*) line= ;;
esac
if [ -n "$line" ] && [ $# -eq 1 ]; then
  program=${editor%%[ 	]*}
  program=${program##*/}
  case ${program%.exe} in
    nano | pico | vi | vim | nvim | view | gvim | emacs | emacsclient | micro | joe | jstar | jmacs | jpico | mcedit | ne | gedit | kak)
      set -- "+$line" "$1" ;;
    code | code-insiders | codium) set -- -g "$1:$line" ;;
    subl | sublime_text) set -- "$1:$line" ;;
    notepad++) set -- "-n$line" "$1" ;;
    kate | kwrite) set -- -l "$line" "$1" ;;
  esac
fi

# $VISUAL and $EDITOR may carry options ("emacs -nw"), as for other programs.
sh -c "$editor"' "$@"' "$editor" "$@"
status=$?
if [ "$status" -eq 126 ] || [ "$status" -eq 127 ]; then
  printf '%s: could not start the editor "%s". ' "$me" "$editor" >&2
  wait_for_enter
fi
exit "$status"
