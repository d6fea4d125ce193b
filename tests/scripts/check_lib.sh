# Shared by the script tests that check files and programs rather than a
# screen: a temporary directory removed at the end, checks that count their
# failures, and a clean environment for talmex. Sourced, not run.

# The test's own directory below $TMPDIR (else /tmp), named in capitals as
# a valid 8.3 name: a run on the machine's own drives (C: is /) then sees a
# DOS path that depends on nothing else there.
tmp=
for _ in $(seq 1000); do
  name=$(printf 'TALM%04X' $((RANDOM * 2 + RANDOM % 2)))
  if mkdir -m 700 "${TMPDIR:-/tmp}/$name" 2>/dev/null; then
    tmp=${TMPDIR:-/tmp}/$name
    break
  fi
done
[ -n "$tmp" ] || { echo "cannot make a directory in ${TMPDIR:-/tmp}" >&2; exit 1; }
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# skip_all NAME WHY: the whole test cannot run on this machine.
skip_all() {
  echo "$1: skipped, $2"
  exit 77
}

# skip WHAT WHY: a part of the test that cannot run on this machine. The
# test then ends as skipped (exit 77, which CTest counts as such), unless a
# check that did run failed.
skipped=()
skip() {
  echo "SKIPPED: $1: $2" >&2
  skipped+=("$1")
}

# finish NAME SUMMARY: fails the test when a check failed, reports it skipped
# when a part could not run, else says what held.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures check(s) failed" >&2
    exit 1
  fi
  if [ "${#skipped[@]}" -ne 0 ]; then
    echo "$1: skipped, could not run: ${skipped[*]}"
    exit 77
  fi
  echo "$1: $2"
}

# on_drive C HOME COMMAND...: runs COMMAND in its own clean environment, in
# the Quake directory of drive C: (host directory C), with C/TOOLS on PATH.
on_drive() {
  local c=$1 home=$2
  shift 2
  (cd "$c/QUAKE" && exec env -i TZ=UTC LC_ALL=C.UTF-8 HOME="$home" PATH="$c/TOOLS:/usr/bin:/bin" \
    TALMEX_DRIVES="C=$c" "$@")
}

# one_choice C SCREEN PATCH LETTER: the shell on drive C: (on_drive, with
# $tmp/home and $binary), PATCH at the patch prompt, LETTER once the menu
# shows, Q once it is back; what the shell wrote in SCREEN.
one_choice() {
  local c=$1 screen=$2 keys=$tmp/keys i shell
  rm -f "$keys"
  mkfifo "$keys"
  on_drive "$c" "$tmp/home" "$binary" MOLP <"$keys" >"$screen" 2>&1 &
  shell=$!
  exec 3>"$keys"
  printf '%s\n' "$3" >&3
  for i in $(seq 300); do [ "$(grep -aoF -- 'Enter choice: ' "$screen" | wc -l)" -ge 1 ] && break; sleep 0.1; done
  printf '%s\n' "$4" >&3
  for i in $(seq 600); do [ "$(grep -aoF -- 'Enter choice: ' "$screen" | wc -l)" -ge 2 ] && break; sleep 0.1; done
  printf 'Q\n' >&3
  exec 3>&-
  for i in $(seq 100); do kill -0 "$shell" 2>/dev/null || break; sleep 0.1; done
  kill "$shell" 2>/dev/null
  wait "$shell"
}

# cpack_one GENERATOR EXT: builds the package of $build with cpack into
# $tmp/out and sets package to the one .EXT file it made; anything else
# ends the test as failed.
cpack_one() {
  local log
  if ! log=$(cd "$build" && timeout 300 cpack -G "$1" -B "$tmp/out" 2>&1); then
    echo "FAIL: cpack -G $1 failed:
$log" >&2
    exit 1
  fi
  local made=("$tmp"/out/*."$2")
  if [ "${#made[@]}" -ne 1 ] || [ ! -f "${made[0]}" ]; then
    echo "FAIL: cpack made no single .$2: $(ls "$tmp/out")" >&2
    exit 1
  fi
  package=${made[0]}
}
