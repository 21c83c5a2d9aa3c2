# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page (OUT) from PAGE with the size in bytes of the code (CODE, the linked wasm) in
# place of @SINGALONG_CODE_BYTES@; the page is left as it is when nothing changed.
#   cmake -DPAGE=… -DCODE=… -DOUT=… -P web/stamp_page.cmake
cmake_minimum_required(VERSION 3.20)
file(SIZE "${CODE}" SINGALONG_CODE_BYTES)
file(READ "${PAGE}" page)
string(REPLACE "@SINGALONG_CODE_BYTES@" "${SINGALONG_CODE_BYTES}" page "${page}")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL page)
  file(WRITE "${OUT}" "${page}")
endif()
