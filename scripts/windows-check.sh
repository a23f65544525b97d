#!/usr/bin/env bash
# Windows checks on Debian, without Windows: cross-compiles the Qt-free Windows host pieces
# (src/host/windows) with MinGW-w64 into a check program carrying the real resources
# (assets/windows), runs it under Wine, then builds the real NSIS installer definition
# (cmake/OrvanePackaging.cmake) around that program and installs and uninstalls it under Wine.
# Prints PASS or FAIL per case; any failure exits non-zero. Installs its own packages.
#
# Everything it makes is in build/windows-check, the Wine prefix too (fresh each run).
# The Qt parts (the title-bar filter, the host program, windeployqt) need a Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# --- packages (idempotent, like scripts/setup.sh) ---
PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 nsis bsdutils)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

out=$root/build/windows-check
build=$out/build
mkdir -p "$out"

passed=0
failed=0
pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
check() { # check NAME COMMAND...
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# --- build: the check program as bin/orvane.exe, a stand-in bin/orvanectl.exe, the installer ---
echo "== Cross-compiling with MinGW-w64 (resources through windres)"
cmake -S cmake/wine-installer-check -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DORVANE_NSIS_TARGET=amd64-unicode >/dev/null
cmake --build "$build" -j2

# --- Wine: a private prefix and home, no display, no Mono or Gecko prompts ---
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export HOME=$out/home DISPLAY="" LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY
wine=wine # Debian's launcher: wine64 when 32-bit Wine is not installed
# Nothing here waits for a person, so whatever hangs is stopped and fails its check.
wine_run() { timeout 300 $wine "$@"; }
wine_wait() { timeout 300 wineserver -w || true; }
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"
echo "== Creating the Wine prefix"
wine_run wineboot -i >/dev/null 2>&1 || true
wine_wait
drive_c=$WINEPREFIX/drive_c
[ -d "$drive_c/windows" ] || { echo "FAIL the Wine prefix could not be created"; exit 1; }

# Lines of the check program's PASS/FAIL output go into the totals.
count_program_output() {
  local output=$1
  echo "$output" | grep -E '^(PASS|FAIL) ' || true
  passed=$((passed + $(echo "$output" | grep -c '^PASS ' || true)))
  failed=$((failed + $(echo "$output" | grep -c '^FAIL ' || true)))
}

# --- the check program (its arguments must match kExpectedArguments in wincheck.cpp) ---
echo "== Check program under Wine (theme, UTF-8, command line, .json rule, DPI, resources)"
arguments=(--args "Ṣadé" "two words" 'C:\Ìbéèrè\bank.json' plain)
set +e
output=$(wine_run "$build/orvane.exe" "${arguments[@]}" </dev/null 2>&1)
status=$?
set -e
count_program_output "$output"
check "check program exits 0" test "$status" -eq 0
# Wine gives a program a console only on a terminal: `script` provides one.
in_console() { script -qec "timeout 120 $wine '$build/orvane.exe' --console" /dev/null </dev/null >/dev/null 2>&1; }
check "console output code page 437 -> UTF-8 (65001), inside a console" in_console

# --- the installer ---
echo "== Installer (CPack NSIS) under Wine"
installer=$build/Orvane-1.0.0.1-setup.exe
rm -f "$installer" "$out/install.log"
(cd "$build" && cpack -G NSIS >/dev/null) || true
check "installer built: $(basename "$installer")" test -f "$installer"

program_dir="$drive_c/Program Files/Orvane"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvane"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane'

# The database where the app keeps it, with bytes no install or uninstall would write.
documents_win=$(wine_run "$build/orvane.exe" --documents </dev/null | tr -d '\r' || true)
documents=$(wine_run winepath -u "$documents_win" 2>/dev/null | tr -d '\r' || true)
check "Documents folder of the Wine user: $documents_win" test -n "$documents_win" -a -n "$documents"
if [ ! -f "$installer" ] || [ -z "$documents" ]; then
  echo "windows-check: $passed passed, $failed failed"
  exit 1
fi
mkdir -p "$documents"
database=$documents/orvane_offline_db.sqlite
head -c 65536 /dev/urandom >"$database"
database_sum=$(sha256sum "$database" | cut -d' ' -f1)

wine_run "$installer" /S </dev/null >>"$out/install.log" 2>&1 || echo "note: the installer exited with $? (see $out/install.log)"
wine_wait
check "silent install: Program Files\\Orvane\\bin\\orvane.exe" test -f "$program_dir/bin/orvane.exe"
check "silent install: Program Files\\Orvane\\bin\\orvanectl.exe" test -f "$program_dir/bin/orvanectl.exe"
check "silent install: Program Files\\Orvane\\Uninstall.exe" test -f "$program_dir/Uninstall.exe"
check "silent install: all-users Start-menu shortcut Orvane\\Orvane.lnk" test -f "$start_menu/Orvane.lnk"
check "silent install: Start-menu link points at bin\\orvane.exe" \
  grep -aq 'bin\\orvane.exe' "$start_menu/Orvane.lnk"
check "silent install: no desktop shortcut (the question defaults to no)" \
  test ! -e "$drive_c/users/Public/Desktop/Orvane.lnk"
check "silent install: Apps & features shows version 1.0.0.1" \
  sh -c "$wine reg query '$uninstall_key' /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ[[:space:]]*1\.0\.0\.1$'"

echo "== The installed check program"
set +e
output=$(cd "$program_dir/bin" && wine_run orvane.exe "${arguments[@]}" </dev/null 2>&1)
status=$?
set -e
check "installed bin\\orvane.exe runs, every check passes" test "$status" -eq 0
echo "$output" | grep '^FAIL ' || true

# A second install over the first: the installer runs the old uninstaller, then installs.
wine_run "$installer" /S </dev/null >>"$out/install.log" 2>&1 || echo "note: the installer exited with $? (see $out/install.log)"
wine_wait
check "install over an install: program and shortcut still there" \
  test -f "$program_dir/bin/orvane.exe" -a -f "$start_menu/Orvane.lnk"

# The uninstaller copies itself to the temporary folder, starts that copy and returns at
# once: wait for every Wine process to end, then (slow machines) for the folder to go.
set +e
wine_run "$program_dir/Uninstall.exe" /S </dev/null >"$out/uninstall.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || echo "note: Uninstall.exe exited with $status (see $out/uninstall.log)"
wine_wait
for _ in $(seq 1 60); do
  [ -e "$program_dir" ] || break
  sleep 1
done
check "uninstall: Program Files\\Orvane is gone" test ! -e "$program_dir"
check "uninstall: Start-menu folder is gone" test ! -e "$start_menu"
check "uninstall: registry entry is gone" sh -c "! $wine reg query '$uninstall_key' >/dev/null 2>&1"
check "uninstall: Documents\\orvane_offline_db.sqlite untouched (same bytes)" \
  sh -c "test -f '$database' && test \"\$(sha256sum '$database' | cut -d' ' -f1)\" = '$database_sum'"

wineserver -k 2>/dev/null || true
echo
echo "windows-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
