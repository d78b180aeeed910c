#!/usr/bin/env bash
# Reads the built i686 sitelist.exe: a 32-bit GUI program that imports only Windows' own DLLs
# and carries its dialogs, string, icon, version block and manifest in their languages; the
# manifest asks for the common controls 6 and declares the program DPI-aware.
#   tests/wine/exe_resources.sh build/win32/src/platform/win32/sitelist.exe
set -euo pipefail
exe=$1
fails=0
check() {  # check <what> <command...>: the command must succeed
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; fails=$((fails + 1)); fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/../support/resource_macro.sh"
macro() { resource_macro "$(dirname "$0")/../../res/resource.h" "$1"; }
version=$(macro LV_VERSION)
major=$(macro LV_VERSION_MAJOR)
minor=$(macro LV_VERSION_MINOR)

i686-w64-mingw32-objdump -p "$exe" >"$tmp/headers"
check "PE32 for the i386" grep -q 'file format pei-i386' "$tmp/headers"
check "optional header PE32" grep -Eq '^Magic[[:space:]]+010b' "$tmp/headers"
check "GUI subsystem" grep -Eq '^Subsystem[[:space:]]+00000002' "$tmp/headers"

# Windows' own DLLs only: no libstdc++, libgcc or winpthread beside the exe.
sed -n 's/^[[:space:]]*DLL Name: //p' "$tmp/headers" | tr 'A-Z' 'a-z' | sort -u >"$tmp/dlls"
echo "     imports: $(tr '\n' ' ' <"$tmp/dlls")"
check "imports at all" test -s "$tmp/dlls"
check "only Windows DLLs" bash -c "! grep -Evx 'kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|advapi32.dll|shell32.dll|msvcrt.dll|ole32.dll|oleacc.dll|comdlg32.dll|bcrypt.dll' '$tmp/dlls'"

wrestool -l "$exe" >"$tmp/resources"
has() { grep -q -- "--type=$1 --name=$2 --language=$3 " "$tmp/resources"; }
check "dialog 102, English (US)" has 5 102 1033
check "dialog 100, English (US)" has 5 100 1033
check "string 101 (block 7), English (US)" has 6 7 1033
check "icon 128, Russian" has 14 128 1049
check "version block, English (US)" has 16 1 1033
check "manifest" grep -q -- '--type=24 --name=1 ' "$tmp/resources"

wrestool -x --type=14 --name=128 -o "$tmp/icon.ico" "$exe"
icotool -l "$tmp/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=[0-9]* --bit-depth=\([0-9]*\).*/\1x\2/p' \
  | tr '\n' ' ' >"$tmp/images"
echo "     icon images: $(cat "$tmp/images")"
check "nine icon images" grep -qx '48x4 48x8 48x24 32x4 32x8 32x24 16x4 16x8 16x24 ' "$tmp/images"

wrestool -x --raw --type=16 --name=1 "$exe" >"$tmp/version"
od -An -tx1 -v "$tmp/version" | tr -d ' \n' >"$tmp/version.hex"
# VS_FIXEDFILEINFO: signature, structure version, then file and product version, each as
# major.minor in one little-endian DWORD and 0.0 in the next.
numbers=$(printf '%02x00%02x%02x00000000' "$minor" $((major & 255)) $((major >> 8)))
check "numeric versions $major.$minor.0.0" grep -q "bd04effe00000100${numbers}${numbers}" "$tmp/version.hex"
check "translation 0x0409, code page 1252" grep -q '0904e404' "$tmp/version.hex"
strings -el "$tmp/version" >"$tmp/version.strings"
value() { grep -A1 -x "$1" "$tmp/version.strings" | sed -n 2p; }
for pair in "Comments=Lockvane $version" "FileDescription=Lockvane $version" \
  "ProductName=Lockvane $version" "FileVersion=$version" "ProductVersion=$version" \
  "InternalName=sitelist.exe" "OriginalFilename=sitelist.exe" "StringFileInfo=040904e4"; do
  key=${pair%%=*} want=${pair#*=}
  check "version $key \"$want\"" test "$(value "$key")" = "$want"
done
maker=$(macro LV_MAKER_NAME)
notice=$(macro LV_MAKER_NOTICE)
check "version CompanyName is the maker" test "$(value CompanyName)" = "$maker"
check "version LegalCopyright is the notice" test "$(value LegalCopyright)" = "$notice"

wrestool -x --raw --type=24 --name=1 "$exe" >"$tmp/manifest"
check "manifest: Common-Controls 6.0.0.0 for X86" grep -Eq \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="X86"' "$tmp/manifest"
check "manifest: DPI-aware, per monitor where the system offers it" grep -q \
  '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' "$tmp/manifest"
check "manifest: per-monitor v2, else v1, on Windows 10" grep -q \
  '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' \
  "$tmp/manifest"

if [ "$fails" -ne 0 ]; then
  echo "$fails check(s) of $exe failed"
  exit 1
fi
echo "all checks of $exe passed"
