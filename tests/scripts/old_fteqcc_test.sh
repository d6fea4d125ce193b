#!/usr/bin/env bash
# Debian's fteqcc 3343 rejects constructs that a current fteqcc takes: fed
# each of them (tests/fixtures/old_fteqcc), the compiler bridge says that
# the compiler is probably too old; a plain typo or a missing ";" never
# brings that line.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
bridge=${TALMEX_TOOLS_DIR:?TALMEX_TOOLS_DIR is not set}/QCCDOS.EXE
fixtures=$source_dir/tests/fixtures/old_fteqcc
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

# Only Debian's own 3343 says these messages; another fteqcc cannot run the test.
version=$(dpkg-query -W -f '${Version}' fteqcc 2>/dev/null)
if [ ! -x /usr/bin/fteqcc ] || [ "${version%%+*}" != 3343 ] ||
  [ "$(dpkg-query -S /usr/bin/fteqcc 2>/dev/null | cut -d: -f1)" != fteqcc ]; then
  skip_all old_fteqcc_test "Debian's fteqcc 3343 is not installed as /usr/bin/fteqcc (scripts/setup installs it)"
fi

old_line="QCCDOS.EXE: Debian's fteqcc $version is probably too old for this code:"
checked=0
# fixture@what 3343 says of it@whether the old-compiler line follows (a
# message may hold "|")
while IFS='@' read -r name message old; do
  checked=$((checked + 1))
  dir=$tmp/$name
  cp -R "$fixtures/$name" "$dir"
  output=$(cd "$dir" && PATH=/usr/bin:/bin timeout 60 "$bridge" 2>&1 </dev/null)
  status=$?
  [ "$status" -ne 0 ] || fail "$name compiled with Debian's fteqcc:
$output"
  grep -qF -- "$message" <<<"$output" || fail "$name: fteqcc 3343 did not say '$message':
$output"
  if [ "$old" = old ]; then
    grep -qF -- "$old_line" <<<"$output" || fail "$name: no word of the old compiler:
$output"
  else
    ! grep -qF -- "too old" <<<"$output" || fail "$name was blamed on the old compiler:
$output"
  fi
done <<'EOF'
accumulate@error: "__accumulate" is not a type@old
accumulate_attribute@error: "[" is not a type@old
wrap@error: "__wrap" is not a type@old
weak@error: "__weak" is not a type@old
used@error: "__used" is not a type@old
nonvirtual@error: "nonvirtual" is not a type@old
optional@error: "optional" is not a type@old
for_int@error: Unknown value "int".@old
for_float@error: Unknown value "float".@old
unicode_escape@error: Unknown escape char u@old
elif@error: Explicit precompiler usage when not defined elif@old
includelist@Couldn't open file #includelist@old
output@Couldn't open file #output@old
autoproto@Couldn't open file #pragma@old
builtin_number@error: ":" is not a type@old
bar_initialiser@error: "|" is not a type@old
return_null@error: Opcode "<CIF>|C_ITOF" not valid for target@old
constant_twice@error: SECRET_OPEN_ONCE redeclared@old
typo@error: "flaot" is not a type@-
missing_semicolon@error: expected ;, found }@-
EOF
# On a terminal the keys after the old compiler's refusal offer no E: the
# line it names is valid code. E starts no editor there.
if script=$(command -v script); then
  dir=$tmp/terminal
  cp -R "$fixtures/builtin_number" "$dir"
  printf '#!/bin/sh\necho "$@" >"%s/edited"\n' "$tmp" >"$tmp/editor"
  chmod +x "$tmp/editor"
  output=$(printf 'e\n' | (cd "$dir" && VISUAL=$tmp/editor PATH=/usr/bin:/bin timeout 60 "$script" -qec "$bridge" \
    /dev/null) 2>&1)
  grep -qF "V view all output, Enter back to the menu" <<<"$output" || fail "no keys after the refusal: $output"
  ! grep -qF "E edit at the message's line" <<<"$output" || fail "E offered on valid code: $output"
  [ ! -e "$tmp/edited" ] || fail "E started the editor on valid code: $(cat "$tmp/edited")"
else
  skip "the keys after the refusal on a terminal" "script(1) is missing"
fi

[ "$checked" -eq "$(find "$fixtures" -mindepth 1 -maxdepth 1 -type d | wc -l)" ] ||
  fail "a fixture in $fixtures is not in the table"

finish old_fteqcc_test "$checked fixtures: the old-compiler line for what 3343 rejects and a current fteqcc takes, never for a typo"
