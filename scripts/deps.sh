#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages a purpose needs, if any are missing.
#   deps.sh run    to build and start the program
#   deps.sh test   to build and run the whole test suite
set -euo pipefail

# To build the program, and for it to run well on X11 and Wayland desktops alike: Qt's Wayland
# plug-in, and the sound theme's bell played through the desktop's sound server.
build=(g++ make cmake pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev
       libcanberra-dev fonts-liberation qt6-wayland libcanberra-pulse sound-theme-freedesktop)
# The tests also run the program under a Wayland compositor (weston), a window manager (openbox),
# a dark colour scheme (qt6ct), a sound server with a silent sink (pulseaudio) and the Orca
# screen reader, speaking with espeak-ng through speech-dispatcher, its settings switched on with
# gsettings; and they watch for X bells with a listener built against Xlib. The benchmarks drive
# the program on X through XTest and watch it through DAMAGE (xcb's bindings of both). The
# in-process tests are built with clang too, and lint runs LLVM 19's tools, clazy and pyflakes.
testing=(libgtest-dev xvfb xdotool python3 python3-xlib dbus-daemon at-spi2-core python3-pyatspi
         desktop-file-utils appstream lintian dpkg-dev file strace valgrind
         weston xcursor-themes openbox qt6ct pulseaudio pulseaudio-utils sox libx11-dev
         orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libglib2.0-bin
         libxcb-xtest0-dev libxcb-damage0-dev fontconfig git clang-19 clang-format-19 clang-tidy-19 clazy pyflakes3)

case "${1:-}" in
  run) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${testing[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "This needs Debian or Ubuntu packages that are missing: ${missing[*]}" >&2
  echo "Install their equivalents with your system's package manager, then run this again." >&2
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
  echo "Installing ${missing[*]} (sudo may ask for your password)" >&2
else
  echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  echo "As root, run: apt-get install ${missing[*]}" >&2
  exit 1
fi

# Through env, as sudo passes on no variables of its own caller's.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
