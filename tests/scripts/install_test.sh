#!/usr/bin/env bash
# `cmake --install` puts talmex, the bridges and the manual page where a Linux
# program's files go, and the installed talmex answers --version and --help.
set -uo pipefail

build=${TALMEX_BUILD_DIR:?TALMEX_BUILD_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

if ! log=$(DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr 2>&1); then
  echo "FAIL: cmake --install failed:
$log" >&2
  exit 1
fi
root=$tmp/stage/usr

for program in bin/talmex share/talmex/tools/EDIT.COM share/talmex/tools/QCCDOS.EXE \
  share/talmex/tools/QUAKE.EXE; do
  if [ ! -f "$root/$program" ] || [ ! -x "$root/$program" ]; then
    fail "$program is not installed as an executable file"
  fi
done
for file in share/man/man1/talmex.1 share/talmex/demo/hello/PROGS.SRC \
  share/talmex/demo/arena/progs.src; do
  [ -s "$root/$file" ] || fail "$file is not installed"
done

# The installed bridges are the bridges, byte for byte.
for bridge in EDIT.COM QCCDOS.EXE QUAKE.EXE; do
  cmp -s "$root/share/talmex/tools/$bridge" "${TALMEX_TOOLS_DIR:?}/$bridge" ||
    fail "the installed $bridge differs from the built one"
done

# The manual page formats without warnings and covers what a user looks for.
page=$root/share/man/man1/talmex.1
if ! command -v groff >/dev/null 2>&1; then
  skip "the manual page's text" "groff is missing"
elif [ -s "$page" ]; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about talmex.1: $warnings"
  text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES BRIDGES "EXIT STATUS"; do
    grep -qx "$heading" <<<"$text" || fail "talmex.1 has no section $heading"
  done
  for word in MOLP --help --version TALMEX_DRIVES TALMEX_QCC TALMEX_ENGINE /usr/games PATH TALMEX.INI PROGS.SRC PROGS.DAT Ctrl-S Ctrl-F 255; do
    grep -qF -- "$word" <<<"$text" || fail "talmex.1 does not mention $word"
  done
fi

# The installed program runs from anywhere, without the build tree.
talmex=$root/bin/talmex
if [ -x "$talmex" ]; then
  output=$(cd "$tmp" && timeout 10 "$talmex" --version 2>&1 </dev/null)
  status=$?
  [ "$status" -eq 0 ] || fail "talmex --version exited with $status: $output"
  [ "${output%%$'\n'*}" = "talmex (Zorvane) ${TALMEX_RELEASE:?TALMEX_RELEASE is not set}" ] || fail "talmex --version printed: $output"
  output=$(cd "$tmp" && timeout 10 "$talmex" --help 2>&1 </dev/null)
  status=$?
  help=$output
  [ "$status" -eq 0 ] || fail "talmex --help exited with $status: $output"
  case $output in
    *MOLP*) ;;
    *) fail "talmex --help does not mention MOLP: $output" ;;
  esac
fi

# The installed shell in one command: a Quake directory holding the game
# bridge, no TALMEX_DRIVES and an ordinary long PATH that does not name the
# bridges. It reaches the menu, and "C" compiles the demo patch through the
# installed compiler bridge and the real fteqcc.
if ! command -v fteqcc >/dev/null 2>&1; then
  skip "the installed shell compiling a patch" "fteqcc is missing (scripts/setup installs it)"
elif [ -x "$talmex" ]; then
  home=$tmp/home
  quake=$home/quake
  mkdir -p "$quake"
  # The game bridge goes in place with the command that --help gives.
  bridge=$(sed -n 's|^  cp \(.*/QUAKE\.EXE\) ~/quake/$|\1|p' <<<"$help")
  [ "$bridge" = "$root/share/talmex/tools/QUAKE.EXE" ] ||
    fail "talmex --help does not give the command for the installed QUAKE.EXE: $help"
  cp "$root/share/talmex/tools/QUAKE.EXE" "$quake/"
  cp -R "$root/share/talmex/demo/hello" "$quake/hello"
  path=$home/.local/bin:$home/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  path+=:/usr/local/games:/usr/games:/snap/bin:$home/.cargo/bin:$home/go/bin:$home/.npm-global/bin
  path+=:/usr/lib/jvm/java-17-openjdk-amd64/bin:$home/.pyenv/shims:$home/.pyenv/bin
  path+=:/opt/android-sdk/platform-tools:$home/.dotnet/tools:/var/lib/flatpak/exports/bin
  IFS=: read -ra dirs <<<"$path"
  for dir in "${dirs[@]}"; do
    case $dir in "$home"/*) mkdir -p "$dir" ;; esac
  done
  output=$(cd "$quake" && printf 'hello\rc\rq\r' |
    timeout 60 env -i TZ=UTC LC_ALL=C.UTF-8 HOME="$home" PATH="$path" "$talmex" MOLP 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "the installed shell exited with $status:
$output"
  for line in "QuakeC Compilier found..." "EDIT.COM found..." "<Q>uit" "Running QuakeC Compilier..." \
    "PROGS.DAT ("; do
    grep -qF -- "$line" <<<"$output" || fail "the installed shell did not show \"$line\":
$output"
  done
  [ -s "$quake/hello/progs.dat" ] || fail "no progs.dat in the patch after \"C\": $(ls "$quake/hello")"
  [ "${#dirs[@]}" -ge 15 ] && [ "${#path}" -ge 300 ] || fail "the PATH of the case is not long: $path"
fi

finish install_test "talmex, the bridges and talmex.1 install under a prefix"
