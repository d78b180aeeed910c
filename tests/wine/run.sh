#!/usr/bin/env bash
# Runs the Windows program's tests for real: the resource test of the i686 sitelist.exe, then
# the x86_64 sitelist.exe under wine64 on its own Xvfb display with openbox, in a fresh Wine
# prefix, driven by lv_wine_e2e.exe, then at 96, 144 and 192 DPI, measured by lv_wine_dpi.exe.
# Screenshots and the test reports go to build/test-results.
#   tests/wine/run.sh [win64-build-dir [win32-build-dir [gtest options...]]]
# With gtest options (--gtest_filter=SitelistTest.SelectingARow*, say), only the tests that
# they choose run, each in the pass that runs it; the resource test is left out.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
win64=$(cd "${1:-$root/build/win64}" && pwd)
win32=$(cd "${2:-$root/build/win32}" && pwd)
shift $(($# < 2 ? $# : 2))
options=("$@")
wine=${LV_WINE:-/usr/lib/wine/wine64}
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
results="$root/build/test-results"
mkdir -p "$results"

if [ ${#options[@]} -eq 0 ]; then
  echo "-- resources of the i686 sitelist.exe"
  bash "$root/tests/wine/exe_resources.sh" "$win32/src/platform/win32/sitelist.exe"
fi

tmp=$(mktemp -d /tmp/lv-wine-run.XXXXXX)
pids=()
source "$root/scripts/xdisplay.sh"
cleanup() {
  WINEPREFIX="$tmp/prefix" "$wineserver" -k 2>/dev/null || true
  # A small disk that a test mounted and could not unmount, before its files go.
  findmnt -rn -o TARGET | grep "^$tmp/" | sort -r | xargs -r umount -l || true
  for pid in "${pids[@]}" "${lv_x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "-- a fresh Wine prefix"
export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
env -u DISPLAY "$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w

e2e_exe="$win64/tests/wine/lv_wine_e2e.exe"
dpi_exe="$win64/tests/wine/lv_wine_dpi.exe"
# The tests of the program $1 that the options choose, as Suite.Name, one a line.
chosen_tests() {
  env -u DISPLAY "$wine" "$1" --gtest_list_tests "${options[@]}" | tr -d '\r' |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}
run_e2e=1 run_oleacc=1 run_dpi=1
if [ ${#options[@]} -gt 0 ]; then
  e2e_tests=$(chosen_tests "$e2e_exe")
  dpi_tests=$(chosen_tests "$dpi_exe")
  [ -n "$e2e_tests" ] || run_e2e=0
  grep -q '^AccessibleNamesTest\.TheProgramAnnotates' <<<"$e2e_tests" || run_oleacc=0
  [ -n "$dpi_tests" ] || run_dpi=0
  "$wineserver" -w  # the listings started Wine's desktop with no display: it ends first
  if [ -z "$e2e_tests$dpi_tests" ]; then
    echo "no test of lv_wine_e2e.exe or lv_wine_dpi.exe is chosen by: ${options[*]}" >&2
    exit 1
  fi
fi

# Openbox's own settings, without its Alt+Space menu: that key opens the program's system menu.
sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$tmp/openbox-rc.xml"
mkdir -p "$tmp/work"
export LV_E2E_SITELIST="$win64/src/platform/win32/sitelist.exe"
export LV_E2E_HELPERS="$win64/tests/wine/helpers"
export LV_E2E_WORK="$tmp/work"
export LV_E2E_RESULTS="$results"
status=0

if [ $run_e2e -eq 1 ]; then
  lv_start_xvfb 91 "$tmp/xvfb.log"
  echo "-- Xvfb $DISPLAY and openbox"
  lv_start_openbox "$tmp/openbox.log" "$tmp/openbox-rc.xml"

  echo "-- sitelist.exe under wine64, driven through the X server"
  "$wine" "$e2e_exe" "--gtest_output=xml:Z:${results//\//\\}\\wine-e2e.xml" "${options[@]}" ||
    status=$?
fi
if [ $run_oleacc -eq 1 ]; then
  echo "-- the names that sitelist.exe gives its controls, as Wine's oleacc records the calls"
  LV_E2E_OLEACC_LOG="$tmp/oleacc.log" WINEDEBUG=-all,fixme+oleacc "$wine" \
    "$e2e_exe" --gtest_filter='AccessibleNamesTest.TheProgramAnnotates*' \
    "--gtest_output=xml:Z:${results//\//\\}\\wine-oleacc.xml" 2>"$tmp/oleacc.log" || status=$?
fi

# Each DPI in the registry of the prefix, read by the processes that start after the change,
# on a screen as large as a 192 DPI one.
if [ $run_dpi -eq 1 ]; then
  echo "-- sitelist.exe at 96, 144 and 192 DPI"
  lv_start_xvfb 92 "$tmp/xvfb-dpi.log" 3840x2160x24
  lv_start_openbox "$tmp/openbox-dpi.log" "$tmp/openbox-rc.xml"
  export LV_E2E_DPI_FIGURES="$tmp/work/dpi-96.txt"
  for dpi in 96 144 192; do
    "$wineserver" -w
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1
    "$wineserver" -w
    LV_E2E_DPI=$dpi "$wine" "$dpi_exe" \
      "--gtest_output=xml:Z:${results//\//\\}\\wine-dpi-$dpi.xml" "${options[@]}" || status=$?
  done
fi
echo "-- screenshots: $(cd "$results" && ls ./*.png 2>/dev/null | tr '\n' ' ')"
exit "$status"
