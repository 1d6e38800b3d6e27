# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages (in English and in Chinese), compressed the way Debian's
# tools compress them (gzip -9n: best compression, no name or time stamp
# inside). The copyright file and the changelog are in debian/, installed by
# the Debian package's own tools.

find_program(VESKARIN_GZIP gzip REQUIRED)

set(veskarin_compressed)
function(veskarin_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
    COMMAND sh -c "'${VESKARIN_GZIP}' -9n -c '${source}' > '${output}'"
    DEPENDS ${source} VERBATIM)
  set(veskarin_compressed ${veskarin_compressed} ${output} PARENT_SCOPE)
endfunction()

set(veskarin_doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
veskarin_gzip(${CMAKE_SOURCE_DIR}/data/man/veskarin.1 ${veskarin_doc}/veskarin.1.gz)
veskarin_gzip(${CMAKE_SOURCE_DIR}/data/man/zh_CN/veskarin.1 ${veskarin_doc}/veskarin.zh_CN.1.gz)
add_custom_target(veskarin_documentation ALL DEPENDS ${veskarin_compressed})

install(FILES ${veskarin_doc}/veskarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${veskarin_doc}/veskarin.zh_CN.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1 RENAME veskarin.1.gz)
