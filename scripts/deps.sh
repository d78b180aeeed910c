# Sourced by the other scripts: installs, with apt-get, whatever of these is missing.
lv_packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 mingw-w64-i686-dev mingw-w64-x86-64-dev
  wine64 icoutils
  qt6-base-dev libgl-dev xvfb openbox xdotool xclip x11-utils imagemagick fonts-dejavu-core
  xdg-utils python3
  libicu-dev locales g++-multilib qemu-user acl libacl1-dev
  desktop-file-utils appstream lintian man-db dpkg-dev file fakeroot
  # A screen reader's view of the Qt window: AT-SPI on a session bus, walked from Python.
  at-spi2-core python3-pyatspi dbus-x11
  # The program on a headless Wayland compositor
  weston qt6-wayland
  # the store's tests on real exFAT and NTFS partitions, through FUSE on a loop device
  exfat-fuse exfatprogs ntfs-3g fuse3
  # the crash sweeps: a save killed at each system call, and cut off on ext4 as by a power failure
  strace e2fsprogs mount
  # a real sync conflict: two Syncthing nodes on loopback, driven through their REST interface
  syncthing curl
  # the exports' real peer: KeePassXC's command line imports our KeePass XML
  keepassxc
  # a signal sent to the Qt program at a chosen system call of its save
  strace
  # a real X session manager, and the ICE authority tool that it runs
  x11-session-utils x11-xserver-utils
  # the import: Dashlane's ZIP inflated with zlib, for Linux, the mingw builds and 32-bit Linux
  zlib1g-dev libz-mingw-w64-dev lib32z1-dev
  # the import's test against a real peer: KeePassXC's command line imports XML and exports CSV
  keepassxc
)

lv_install_missing() {
  local missing=()
  for p in "${lv_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Locales that the tests and benchmarks run in besides C: most desktops run one of these.
# ru_RU: the import's test of a Russian code page under Wine, which takes it from the locale.
lv_locales=(en_US.UTF-8 de_DE.UTF-8 cs_CZ.UTF-8 ru_RU.UTF-8)

lv_generate_locales() {
  local missing=() l
  for l in "${lv_locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  for l in "${missing[@]}"; do
    $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
  done
  $sudo locale-gen >/dev/null
}

# The 64-bit loader: Debian's wine wrapper would pick a 32-bit one, which this kernel lacks.
lv_wine=/usr/lib/wine/wine64

lv_wine_prefix() {
  export WINEPREFIX="${WINEPREFIX:-$lv_root/build/wine-prefix}"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making a Wine prefix in $WINEPREFIX"
    "$lv_wine" wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
  fi
}
