# SPDX-License-Identifier: MIT
# Windows builds with Debian's MinGW-w64 cross compilers, for scripts/cross:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/windows.cmake -DZOLT_WINDOWS_ARCH=x86_64
#         -DZOLT_CROSS_SYSROOT=<folder with zstd built for the target> ...
# ZOLT_WINDOWS_ARCH is x86_64 or i686. The compilers are the posix thread
# model's (std::thread and std::mutex on winpthreads); MinGW's zlib and
# libgcrypt come from Debian's libz-mingw-w64-dev and
# libgcrypt-mingw-w64-dev (their archives, cmake/Gcrypt.cmake), zstd is
# built from Debian's source package into the sysroot, with CLI11's package
# unpacked beside it. The programs are linked statically, so that they
# import only system DLLs, and run under Wine.

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZOLT_WINDOWS_ARCH ZOLT_CROSS_SYSROOT)

if(ZOLT_WINDOWS_ARCH STREQUAL "x86_64")
  set(wine wine64)
elseif(ZOLT_WINDOWS_ARCH STREQUAL "i686")
  set(wine wine)
else()
  message(FATAL_ERROR "ZOLT_WINDOWS_ARCH must be x86_64 or i686, not '${ZOLT_WINDOWS_ARCH}'")
endif()
set(triplet ${ZOLT_WINDOWS_ARCH}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ZOLT_WINDOWS_ARCH})
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Libraries and headers of the target (MinGW's own folder, the sysroot);
# programs (scdoc, sha256sum) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${ZOLT_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static zlib: a program that needs no zlib1.dll beside it.
set(ZLIB_USE_STATIC_LIBS ON)

# Static C++ runtime, libgcc and winpthreads: the .exe files stand alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(zolt_wine ${wine} PATHS /usr/lib/wine)
if(zolt_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${zolt_wine})
endif()
