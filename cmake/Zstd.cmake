# SPDX-License-Identifier: MIT
# zstd as ZOLT_ZSTD_TARGET: the CMake package zstd installs where it ships
# one (Debian's libzstd-dev), else its header and library found by name, as
# zstd's own Makefile installs them (the Windows builds' zstd, built from
# Debian's source package by scripts/cross).
find_package(zstd CONFIG QUIET)
if(TARGET zstd::libzstd_shared)
  set(ZOLT_ZSTD_TARGET zstd::libzstd_shared)
elseif(TARGET zstd::libzstd_static)
  set(ZOLT_ZSTD_TARGET zstd::libzstd_static)
else()
  find_path(ZSTD_INCLUDE_DIR zstd.h)
  find_library(ZSTD_LIBRARY NAMES zstd libzstd)
  if(NOT ZSTD_INCLUDE_DIR OR NOT ZSTD_LIBRARY)
    message(FATAL_ERROR "zolt: zstd not found (neither its CMake package nor zstd.h and its library); "
                        "install libzstd-dev, or name the folders in CMAKE_PREFIX_PATH")
  endif()
  add_library(zolt_zstd UNKNOWN IMPORTED)
  set_target_properties(zolt_zstd PROPERTIES IMPORTED_LOCATION ${ZSTD_LIBRARY}
                                             INTERFACE_INCLUDE_DIRECTORIES ${ZSTD_INCLUDE_DIR})
  set(ZOLT_ZSTD_TARGET zolt_zstd)
  message(STATUS "zolt: zstd from ${ZSTD_LIBRARY}")
endif()
