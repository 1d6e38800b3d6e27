#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages the way Debian builds them
# (dpkg-buildpackage with debhelper, from a copy of the source tree) and checks
# them: lintian -I --pedantic reports no tag at all on the .dsc and the .deb
# (overrides in debian/*.lintian-overrides name their reasons); the package's
# fields and dependencies (each library once, the libraries the program opens
# itself at the version built against, a CJK font as alternatives); exactly
# the program's own files; a desktop entry that starts the installed
# executable; an executable hardened as dpkg-buildflags asks (bound at start,
# read-only relocations, position independent, fortified) and without a
# library search path.
# Usage: check_package.sh <source folder> <project version>
# Exits 77 (skipped) when a packaging tool is missing; under the test command
# (VESKARIN_REQUIRE_INSTALLED set), whose install script provides them all,
# that is a failure instead.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
version=$2
skipped=77

for tool in dpkg-buildpackage dh dpkg-deb readelf lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        why="$tool not found (dpkg-buildpackage and dpkg-deb come with dpkg-dev, dh with debhelper, readelf with binutils, lintian with lintian)"
        if [ -n "${VESKARIN_REQUIRE_INSTALLED:-}" ]; then
            echo "FAIL: $why, which scripts/install-deps.sh installs"
            exit 1
        fi
        echo "SKIP   : $why"
        exit $skipped
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A copy of the tree as a fresh clone holds it: the repository's files only.
tree="$work/veskarin"
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | tar --null -cf - -T -) | tar -xf - -C "$tree"
else
    tar -C "$source_dir" --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi

jobs=$(($(nproc) / 2))
[ "$jobs" -ge 1 ] || jobs=1
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log"
    echo "FAIL: dpkg-buildpackage -us -uc did not make the packages"
    exit 1
fi

arch=$(dpkg --print-architecture)
dsc="$work/veskarin_${version}.dsc"
deb="$work/veskarin_${version}_${arch}.deb"
for made in "$dsc" "$deb"; do
    if [ ! -f "$made" ]; then
        echo "FAIL: dpkg-buildpackage made no $(basename "$made"); it made:"
        ls -l "$work"
        exit 1
    fi
done

# Debian's own checker, every tag shown: any tag at all is a fault, and so is
# lintian failing to run.
lintian_status=0
lintian -I --pedantic --tag-display-limit 0 "$dsc" "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
tags=$(grep -E '^[EWIPXO]: ' "$work/lintian.log" || true)
[ "$lintian_status" -eq 0 ] || fail "lintian exited with status $lintian_status:"$'\n'"$(cat "$work/lintian.log")"
[ -z "$tags" ] || fail "lintian -I --pedantic reports:"$'\n'"$tags"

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
has_clause() { grep -Eq "^($1)$" <<<"$clauses"; }
has_clause 'libqt6widgets6( \(.*\))?' || fail "Depends lacks the Qt 6 widgets library (libqt6widgets6): $depends"
has_clause 'libuchardet[0-9]+( \(.*\))?' || fail "Depends lacks the encoding detector (libuchardet): $depends"
has_clause 'qt6-image-formats-plugins' || fail "Depends lacks the image format plugins: $depends"
has_clause 'libraw[0-9]+( \(.*\))?' || fail "Depends lacks the camera RAW reader (libraw): $depends"
has_clause 'libqt6svg6( \(.*\))?' || fail "Depends lacks Qt SVG, which also ships the SVG image plugin (libqt6svg6): $depends"
has_clause 'libacl1( \(.*\))?' || fail "Depends lacks the access control list library a save keeps lists with (libacl1): $depends"
has_clause 'qt6-translations-l10n' || fail "Depends lacks Qt's translations (qt6-translations-l10n): $depends"
# Opened by the program itself, so named with the version it was built against.
for opened in libheif1 libjxl0.7; do
    built=$(dpkg-query -W -f='${source:Upstream-Version}' "$opened" 2>/dev/null || true)
    [ -n "$built" ] || continue
    has_clause "$opened \(>= ${built//./\\.}\)" || fail "Depends lacks '$opened (>= $built)': $depends"
done
has_clause 'fonts-noto-cjk \| fonts-wqy-microhei \| fonts-wqy-zenhei' ||
    fail "Depends lacks the CJK fonts as alternatives (fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei): $depends"
duplicates=$(sed -E 's/ *\(.*//; s/ *\|.*//' <<<"$clauses" | sort | uniq -d)
[ -z "$duplicates" ] || fail "Depends names these more than once: $duplicates"

# Contents: the program's files and the folders that hold them, nothing else.
files=(
    usr/bin/veskarin
    usr/share/applications/veskarin.desktop
    usr/share/metainfo/org.veskarin.veskarin.metainfo.xml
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

# A packaged executable: hardened as dpkg-buildflags asks, and finding its
# libraries in the system folders only.
binary="$work/root/usr/bin/veskarin"
if [ -f "$binary" ]; then
    dynamic=$(readelf -d "$binary")
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "the executable is not bound at start (no BIND_NOW)"
    grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic" || fail "the executable is not position independent"
    # (read whole before grep: under pipefail an early grep -q would fail readelf)
    segments=$(readelf -lW "$binary")
    grep -q GNU_RELRO <<<"$segments" || fail "the executable has no read-only relocations (RELRO)"
    symbols=$(readelf --dyn-syms -W "$binary")
    grep -Eq '__[a-z0-9_]+_chk(@|$)' <<<"$symbols" || fail "the executable calls no fortified function (_FORTIFY_SOURCE)"
    search_path=$(grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" | sed -E 's/^ +//; s/ +/ /g' || true)
    [ -z "$search_path" ] || fail "the packaged executable carries a library search path: $search_path"
fi

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed; package fields:"
    dpkg-deb -f "$deb"
    exit 1
fi
echo "veskarin_${version}.dsc and veskarin_${version}_${arch}.deb: lintian silent; fields, dependencies and contents as expected"
echo "Depends: $depends"
