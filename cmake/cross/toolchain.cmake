# SPDX-License-Identifier: MIT
# Cross builds with Debian's cross compilers, for scripts/cross:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/toolchain.cmake -DZOLT_CROSS_ARCH=s390x
#         -DZOLT_CROSS_SYSROOT=<folder with the target's libraries unpacked> ...
# ZOLT_CROSS_ARCH is a Debian architecture: i386, arm64, ppc64el or s390x.
# The C library and libstdc++ come with the cross compiler (in /usr/<triplet>);
# the sysroot holds only the target's zlib, zstd, CLI11 and GoogleTest.
# Programs run under qemu-user, or for i386 under the i386 loader directly
# on an x86-64 kernel.

# try_compile projects read this file again and need the same two values.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZOLT_CROSS_ARCH ZOLT_CROSS_SYSROOT)

if(ZOLT_CROSS_ARCH STREQUAL "i386")
  set(triplet i686-linux-gnu)
  set(multiarch i386-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR i686)
elseif(ZOLT_CROSS_ARCH STREQUAL "arm64")
  set(triplet aarch64-linux-gnu)
  set(multiarch ${triplet})
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(qemu qemu-aarch64)
elseif(ZOLT_CROSS_ARCH STREQUAL "ppc64el")
  set(triplet powerpc64le-linux-gnu)
  set(multiarch ${triplet})
  set(CMAKE_SYSTEM_PROCESSOR ppc64le)
  set(qemu qemu-ppc64le)
elseif(ZOLT_CROSS_ARCH STREQUAL "s390x")
  set(triplet s390x-linux-gnu)
  set(multiarch ${triplet})
  set(CMAKE_SYSTEM_PROCESSOR s390x)
  set(qemu qemu-s390x)
else()
  message(FATAL_ERROR "ZOLT_CROSS_ARCH must be i386, arm64, ppc64el or s390x, not '${ZOLT_CROSS_ARCH}'")
endif()
if(NOT IS_DIRECTORY "${ZOLT_CROSS_SYSROOT}")
  message(FATAL_ERROR "ZOLT_CROSS_SYSROOT '${ZOLT_CROSS_SYSROOT}' is not a folder (scripts/cross makes it)")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})

# Libraries, headers and packages of the target only; programs (scdoc,
# sha256sum) of the host.
set(CMAKE_FIND_ROOT_PATH ${ZOLT_CROSS_SYSROOT} /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's libraries are found at run time where they were unpacked.
set(CMAKE_BUILD_RPATH ${ZOLT_CROSS_SYSROOT}/lib/${multiarch} ${ZOLT_CROSS_SYSROOT}/usr/lib/${multiarch})

if(qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triplet})
else()
  # qemu-i386 hangs in rt_sigaction; the x86-64 kernel runs i386 programs
  # itself, started by the cross C library's loader.
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${triplet}/lib/ld-linux.so.2 --library-path /usr/${triplet}/lib)
endif()
