#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the program, its tests and its screenshots need.
# Idempotent: only what is missing is installed; apt-get as root, sudo otherwise.
set -euo pipefail
packages=(
    build-essential cmake pkg-config dpkg-dev binutils util-linux lintian man-db groff-base gzip
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n libgl-dev
    libuchardet-dev libxcb1-dev fonts-noto-cjk
    xvfb x11-utils x11-xserver-utils openbox xdotool xclip dbus dbus-x11 at-spi2-core python3 python3-pyatspi python3-gi
    imagemagick
    libturbojpeg0-dev libpng-dev zlib1g-dev
    libheif-dev libjxl-dev libraw-dev qt6-svg-dev libheif-examples
    desktop-file-utils appstream
    libfuse3-dev fuse3
    clang libclang-rt-14-dev
)
if [ "${1:-}" = "--runtime-only" ]; then
    packages=(build-essential cmake pkg-config qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
        libgl-dev libuchardet-dev libxcb1-dev libturbojpeg0-dev zlib1g-dev libheif-dev libjxl-dev libraw-dev qt6-svg-dev
        fonts-noto-cjk)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
