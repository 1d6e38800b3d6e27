#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of a build folder in a temporary folder and checks
# what it declares (name, version, architecture, dependencies) and what it
# installs (exactly the program's own files, a desktop entry that starts the
# installed executable, an executable without a search path into the build).
# Usage: check_package.sh <build folder> <project version> [cpack command]
# Exits 77 (skipped) when a packaging tool is missing; under the test command
# (VESKARIN_REQUIRE_INSTALLED set), whose install script provides them all,
# that is a failure instead.
set -euo pipefail

build=$(cd "$1" && pwd)
version=$2
cpack=${3:-cpack}
skipped=77

for tool in "$cpack" dpkg-deb dpkg-shlibdeps readelf lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        why="$tool not found (cpack comes with cmake, dpkg-deb with dpkg, dpkg-shlibdeps with dpkg-dev, readelf with binutils, lintian with lintian)"
        if [ -n "${VESKARIN_REQUIRE_INSTALLED:-}" ]; then
            echo "FAIL: $why, which scripts/install-deps.sh installs"
            exit 1
        fi
        echo "SKIP   : $why"
        exit $skipped
    fi
done
if [ ! -f "$build/CPackConfig.cmake" ]; then
    echo "FAIL: $build/CPackConfig.cmake is missing; the build does not configure packaging"
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! (cd "$work" && "$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack -G DEB did not make a package"
    exit 1
fi

arch=$(dpkg --print-architecture)
deb="$work/out/veskarin_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    echo "FAIL: cpack made no veskarin_${version}_${arch}.deb; it made:"
    ls -l "$work/out"
    exit 1
fi

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = veskarin ] || fail "Package is '$(field Package)', not veskarin"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not the project's $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
for name in Maintainer Description Section; do
    [ -n "$(field "$name")" ] || fail "the $name field is empty"
done

# One dependency clause per line, alternatives kept together ("a | b").
depends=$(field Depends)
clauses=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ +$//')
has_clause() { grep -Eq "(^|\| *)($1)( |\(|$)" <<<"$clauses"; }
has_clause 'libqt6widgets6' || fail "Depends lacks the Qt 6 widgets library (libqt6widgets6): $depends"
has_clause 'libuchardet[0-9]+' || fail "Depends lacks the encoding detector (libuchardet): $depends"
has_clause 'qt6-image-formats-plugins' || fail "Depends lacks the image format plugins: $depends"
has_clause 'libheif1' || fail "Depends lacks the HEIF and AVIF decoder (libheif1): $depends"
has_clause 'libjxl0\.[0-9]+' || fail "Depends lacks the JPEG XL decoder (libjxl): $depends"
has_clause 'libraw[0-9]+' || fail "Depends lacks the camera RAW reader (libraw): $depends"
has_clause 'libacl1' || fail "Depends lacks the access control list library a save keeps lists with (libacl1): $depends"
has_clause 'libqt6svg6' || fail "Depends lacks Qt SVG, which also ships the SVG image plugin (libqt6svg6): $depends"
has_clause 'qt6-translations-l10n' || fail "Depends lacks Qt's translations (qt6-translations-l10n): $depends"
has_clause 'fonts-noto-cjk|fonts-wqy-zenhei|fonts-wqy-microhei|fonts-arphic-[a-z]+' ||
    fail "Depends lacks a font with Chinese glyphs: $depends"

# Contents: the program's files and the folders that hold them, nothing else.
files=(
    usr/bin/veskarin
    usr/share/applications/veskarin.desktop
    usr/share/metainfo/org.veskarin.Veskarin.metainfo.xml
    usr/share/icons/hicolor/16x16/apps/veskarin.png
    usr/share/icons/hicolor/32x32/apps/veskarin.png
    usr/share/icons/hicolor/scalable/apps/veskarin.svg
    usr/share/doc/veskarin/copyright
    usr/share/doc/veskarin/changelog.gz
    usr/share/man/man1/veskarin.1.gz
    usr/share/man/zh_CN/man1/veskarin.1.gz
)
expected=$(for f in "${files[@]}"; do
    path=$f
    while [ "$path" != . ]; do
        echo "$path"
        path=$(dirname "$path")
    done
done | sort -u)
dpkg-deb -c "$deb" >"$work/contents"
actual=$(awk '{ print $6 }' "$work/contents" | sed -E 's#^\./##; s#/$##' | grep -v '^$' | sort -u)
unexpected=$(comm -13 <(echo "$expected") <(echo "$actual"))
missing=$(comm -23 <(echo "$expected") <(echo "$actual"))
[ -z "$unexpected" ] || fail "the package holds files that are not the program's:"$'\n'"$unexpected"
[ -z "$missing" ] || fail "the package lacks:"$'\n'"$missing"
awk '$2 != "root/root" { found = 1; print "  " $0 } END { exit found }' "$work/contents" ||
    fail "entries above are not owned by root/root"
grep -Eq '^-rwxr-xr-x .* \./usr/bin/veskarin$' "$work/contents" || fail "/usr/bin/veskarin is not mode 0755"

dpkg-deb -x "$deb" "$work/root"

# The desktop entry must start the installed executable and name its icon.
desktop="$work/root/usr/share/applications/veskarin.desktop"
if [ -f "$desktop" ]; then
    entry_key() {
        awk -v key="$1" '
            /^\[/ { group = $0; next }
            group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
        ' "$desktop"
    }
    exec_line=$(entry_key Exec)
    program=${exec_line%% *}
    case "$program" in
        /*) installed=$program ;;
        *) installed=/usr/bin/$program ;;
    esac
    if [ -z "$program" ]; then
        fail "the desktop entry has no Exec command"
    elif [ "$installed" != /usr/bin/veskarin ] || [ ! -x "$work/root$installed" ]; then
        fail "the desktop entry's Exec ('$exec_line') does not start the installed /usr/bin/veskarin"
    fi
    icon=$(entry_key Icon)
    [ -f "$work/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "the desktop entry's Icon ('$icon') names no icon in the package"
fi

# A packaged executable finds its libraries in the system folders only.
binary="$work/root/usr/bin/veskarin"
if [ -f "$binary" ]; then
    search_path=$(readelf -d "$binary" | grep -E '\((RUNPATH|RPATH)\)' | sed -E 's/^ +//; s/ +/ /g' || true)
    if grep -Fq "$build" <<<"$search_path"; then
        fail "the packaged executable searches the build folder for libraries: $search_path"
    elif [ -n "$search_path" ]; then
        fail "the packaged executable carries a library search path: $search_path"
    fi
fi

# Debian's own checker of packages: any error or warning is a fault.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -Eq '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings:"$'\n'"$(grep -E '^[EW]: ' "$work/lintian.log")"
fi

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed; package fields:"
    dpkg-deb -f "$deb"
    exit 1
fi
echo "veskarin_${version}_${arch}.deb: fields, dependencies and contents as expected"
echo "Depends: $depends"
