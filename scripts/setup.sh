#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Fernwerk need; only what is
# missing, and the package lists are refreshed only when something must be installed.
# --windows adds what `make windows` and `make test-windows` need: MinGW-w64, Wine, GoogleTest's
# sources, NSIS for the installer, and rsvg-convert and icotool for the program icon.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config clang-format
    qt6-base-dev libx11-dev libx11-xcb-dev libxtst-dev libxss-dev fonts-wine
    libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev python3
    xvfb xauth openbox xdotool xclip x11-utils x11-xkb-utils dbus-daemon
    clang libclang-rt-14-dev
    gnome-shell mutter xwayland pipewire wireplumber dconf-cli dconf-service
    qt6-wayland gir1.2-gtk-4.0 python3-gi libglib2.0-bin dbus-bin at-spi2-core gir1.2-atspi-2.0
    gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    desktop-file-utils appstream man-db groff-base libxml2-utils
    dpkg-dev file lintian
)
# MinGW-w64 and Wine take about 1 GB: only the Windows checks install them.
if [ "${1:-}" = "--windows" ]; then
    packages+=(g++-mingw-w64-x86-64-posix wine64 googletest nsis librsvg2-bin icoutils xz-utils)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
