#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the program, its tests and its screenshots need
# (--runtime-only: those the program's build needs; --packages NAME...: just
# those named, for the benchmarks' own tools).
# Idempotent: only what is missing is installed; apt-get as root, sudo otherwise.
set -euo pipefail
packages=(
    build-essential cmake pkg-config dpkg-dev debhelper binutils util-linux lintian man-db groff-base gzip
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n libgl-dev
    qt6-tools-dev qt6-l10n-tools
    libuchardet-dev libxcb1-dev libacl1-dev fonts-noto-cjk
    xvfb x11-utils x11-xserver-utils openbox xdotool xclip dbus dbus-x11 at-spi2-core python3 python3-pyatspi python3-gi
    python3-xlib
    imagemagick
    libturbojpeg0-dev libpng-dev zlib1g-dev
    libheif-dev libjxl-dev libraw-dev qt6-svg-dev libheif-examples
    desktop-file-utils appstream
    libfuse3-dev fuse3
    clang
)
mode=${1:-}
if [ "$mode" = "--packages" ]; then
    shift
    packages=("$@")
elif [ "$mode" = "--runtime-only" ]; then
    packages=(build-essential cmake pkg-config qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
        qt6-tools-dev qt6-l10n-tools
        libgl-dev libuchardet-dev libxcb1-dev libacl1-dev libturbojpeg0-dev libpng-dev zlib1g-dev libheif-dev libjxl-dev libraw-dev qt6-svg-dev
        fonts-noto-cjk)
fi
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
updated=

# Installs those of the packages that are not installed yet.
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    if [ -z "$updated" ]; then
        "${sudo[@]}" apt-get update -qq
        updated=yes
    fi
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Whether the installed clang finds libFuzzer's runtime where it looks for
# its own (lib/linux/ or lib/<target>/ of its resource folder).
fuzzer_runtime_found() {
    local resources
    resources=$(clang -print-resource-dir 2>/dev/null) || return 1
    [ -n "$(find -L "$resources" -name 'libclang_rt.fuzzer*.a' -print -quit 2>/dev/null)" ]
}

install_missing "${packages[@]}"
# The fuzzers' runtime is packaged for each clang version apart
# (libclang-rt-14-dev for Debian 12's clang 14): the one that matches the
# clang installed, whatever the release.
if [ -z "$mode" ] && ! fuzzer_runtime_found; then
    install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
    fuzzer_runtime_found || { echo "clang finds no libFuzzer runtime" >&2; exit 1; }
fi
