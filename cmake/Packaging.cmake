# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the program: `cpack -G DEB` (or the `package` target)
# in a build folder makes veskarin_<version>_<arch>.deb from the install rules,
# that is the executable, its desktop entry and its icons.

set(VESKARIN_PACKAGE_MAINTAINER "Veskarin maintainers <maintainers@users.noreply.c-seed-0c166111.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VESKARIN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file browser with a simplified-Chinese interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Veskarin walks drives, folders and files in three lists and opens a clicked
file by its type. Pictures (JPEG, PNG, GIF, BMP, TIFF, WebP, ...) show in a
scrollable pane, shrunk to fit on request (HEIC and AVIF, JPEG XL, SVG and
camera RAW previews too); text files open in a viewer that
edits and saves them in their own encoding (GB18030, UTF-8, UTF-16) and can
read by itself, line by line or page by page. A slideshow, a clipboard viewer
and a full-screen picture view are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VESKARIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# dpkg-shlibdeps (dpkg-dev) names the libraries the executable links (libacl1,
# with which a save keeps a file's access control list, among them); what it
# loads at run time is listed by hand: the TIFF/WebP/... image plugins, Qt
# SVG (whose package also ships the SVG image plugin, libqsvg.so), Qt's
# Chinese standard buttons and dialogs, and a font with Chinese glyphs, without
# which every caption is empty boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, libqt6svg6, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-zenhei | fonts-wqy-microhei")
# The HEIF and JPEG XL decoders are opened when first needed (src/CMakeLists.txt
# found the packages that ship them).
get_property(opened_library_packages GLOBAL PROPERTY VESKARIN_OPENED_LIBRARY_PACKAGES)
list(REMOVE_DUPLICATES opened_library_packages)
foreach(package ${opened_library_packages})
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${package}")
endforeach()
# Help files go to the desktop's viewer through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

# A source package must not sweep up the build folders or the repository.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
