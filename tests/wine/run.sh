#!/usr/bin/env bash
# Runs the Windows program's tests for real: the resource test of the i686 sitelist.exe, then
# the x86_64 sitelist.exe under wine64 on its own Xvfb display with openbox, in a fresh Wine
# prefix, driven by lv_wine_e2e.exe, then at 96, 144 and 192 DPI, measured by lv_wine_dpi.exe.
# Screenshots and the test reports go to build/test-results.
#   tests/wine/run.sh [win64-build-dir [win32-build-dir [gtest options...]]]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
win64=$(cd "${1:-$root/build/win64}" && pwd)
win32=$(cd "${2:-$root/build/win32}" && pwd)
shift $(($# < 2 ? $# : 2))
wine=${LV_WINE:-/usr/lib/wine/wine64}
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
results="$root/build/test-results"
mkdir -p "$results"

echo "-- resources of the i686 sitelist.exe"
bash "$root/tests/wine/exe_resources.sh" "$win32/src/platform/win32/sitelist.exe"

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

lv_start_xvfb 91 "$tmp/xvfb.log"
echo "-- Xvfb $DISPLAY and openbox"
# Openbox's own settings, without its Alt+Space menu: that key opens the program's system menu.
sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$tmp/openbox-rc.xml"
lv_start_openbox "$tmp/openbox.log" "$tmp/openbox-rc.xml"

echo "-- sitelist.exe under wine64, driven through the X server"
mkdir -p "$tmp/work"
export LV_E2E_SITELIST="$win64/src/platform/win32/sitelist.exe"
export LV_E2E_HELPERS="$win64/tests/wine/helpers"
export LV_E2E_WORK="$tmp/work"
export LV_E2E_RESULTS="$results"
status=0
"$wine" "$win64/tests/wine/lv_wine_e2e.exe" \
  "--gtest_output=xml:Z:${results//\//\\}\\wine-e2e.xml" "$@" || status=$?
echo "-- the names that sitelist.exe gives its controls, as Wine's oleacc records the calls"
LV_E2E_OLEACC_LOG="$tmp/oleacc.log" WINEDEBUG=-all,fixme+oleacc "$wine" \
  "$win64/tests/wine/lv_wine_e2e.exe" --gtest_filter='AccessibleNamesTest.TheProgramAnnotates*' \
  "--gtest_output=xml:Z:${results//\//\\}\\wine-oleacc.xml" 2>"$tmp/oleacc.log" || status=$?

# Each DPI in the registry of the prefix, read by the processes that start after the change,
# on a screen as large as a 192 DPI one.
echo "-- sitelist.exe at 96, 144 and 192 DPI"
lv_start_xvfb 92 "$tmp/xvfb-dpi.log" 3840x2160x24
lv_start_openbox "$tmp/openbox-dpi.log" "$tmp/openbox-rc.xml"
export LV_E2E_DPI_FIGURES="$tmp/work/dpi-96.txt"
for dpi in 96 144 192; do
  "$wineserver" -w
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$wineserver" -w
  LV_E2E_DPI=$dpi "$wine" "$win64/tests/wine/lv_wine_dpi.exe" \
    "--gtest_output=xml:Z:${results//\//\\}\\wine-dpi-$dpi.xml" || status=$?
done
echo "-- screenshots: $(cd "$results" && ls ./*.png 2>/dev/null | tr '\n' ' ')"
exit "$status"
