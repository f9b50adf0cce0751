# SPDX-License-Identifier: MIT
# libgcrypt, which makes the SHA-256 of zolt's manifests, as the target
# zolt_gcrypt, with libgpg-error, which it calls and which a static link
# names after it: Debian's libgcrypt20-dev, or libgcrypt-mingw-w64-dev for
# the Windows builds (scripts/cross installs it). ZOLT_GCRYPT_FOUND says
# whether both were found.
#
# The Windows builds are static: MinGW's folder holds each library twice,
# as an archive (.a) and as the import library of its DLL (.dll.a), which
# CMake would take first and which would make zolt.exe need
# libgcrypt-20.dll and libgpg-error-0.dll beside it. There the archives
# are asked for by their file names, and Winsock, which libgpg-error's
# archive calls, is named after them, as its pkg-config file says.
if(WIN32)
  set(zolt_gcrypt_names libgcrypt.a)
  set(zolt_gpg_error_names libgpg-error.a)
else()
  set(zolt_gcrypt_names gcrypt)
  set(zolt_gpg_error_names gpg-error)
endif()
find_path(ZOLT_GCRYPT_INCLUDE_DIR gcrypt.h)
find_library(ZOLT_GCRYPT_LIBRARY NAMES ${zolt_gcrypt_names})
find_library(ZOLT_GPG_ERROR_LIBRARY NAMES ${zolt_gpg_error_names})
if(ZOLT_GCRYPT_INCLUDE_DIR AND ZOLT_GCRYPT_LIBRARY AND ZOLT_GPG_ERROR_LIBRARY)
  set(ZOLT_GCRYPT_FOUND TRUE)
  add_library(zolt_gcrypt INTERFACE)
  target_include_directories(zolt_gcrypt SYSTEM INTERFACE ${ZOLT_GCRYPT_INCLUDE_DIR})
  target_link_libraries(zolt_gcrypt INTERFACE ${ZOLT_GCRYPT_LIBRARY} ${ZOLT_GPG_ERROR_LIBRARY})
  if(WIN32)
    target_link_libraries(zolt_gcrypt INTERFACE ws2_32)
  endif()
  message(STATUS "zolt: libgcrypt from ${ZOLT_GCRYPT_LIBRARY}")
else()
  set(ZOLT_GCRYPT_FOUND FALSE)
endif()
