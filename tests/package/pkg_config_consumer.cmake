# SPDX-License-Identifier: MIT
# cmake -DPREFIX=<prefix> -DCXX=<compiler> [-DFLAGS=<compiler flags>] [-DLINK_FLAGS=<linker flags>]
#       -DSHARED=<bool> -DSOURCE=<file> -DOUT=<program> -DVERSION=<x.y.z> -P pkg_config_consumer.cmake
# Builds SOURCE at C++17 with nothing but the compiler, the build's own
# flags (such as -stdlib=libc++) and the flags that pkg-config gives for the
# installed zolt.pc (the plain --libs, static library or shared), then runs it.
find_program(PKG_CONFIG NAMES pkgconf pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "")
file(GLOB_RECURSE pc_files "${PREFIX}/*/zolt.pc")
list(LENGTH pc_files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one installed zolt.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir "${pc_files}" DIRECTORY)
# The installed zolt.pc first; the system's, for zlib and libzstd, after it.
execute_process(COMMAND "${PKG_CONFIG}" --variable pc_path pkg-config OUTPUT_VARIABLE system_pc_path
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dir}:${system_pc_path}")

execute_process(COMMAND "${PKG_CONFIG}" --modversion zolt OUTPUT_VARIABLE modversion
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT modversion STREQUAL VERSION)
  message(FATAL_ERROR "zolt.pc gives version ${modversion}, the build is ${VERSION}")
endif()
execute_process(COMMAND "${PKG_CONFIG}" --cflags zolt OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# The form docs/cpp-api.md gives first, without --static, whichever library
# is installed: the consumer reads a file, which needs zlib and libzstd.
execute_process(COMMAND "${PKG_CONFIG}" --libs zolt OUTPUT_VARIABLE libs
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
separate_arguments(build_flags UNIX_COMMAND "${FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
execute_process(COMMAND "${CXX}" ${build_flags} -std=c++17 -Wall -Wextra -Werror ${cflags}
                        "-DZOLT_EXPECTED_VERSION=\"${VERSION}\"" "${SOURCE}" -o "${OUT}" ${link_flags} ${libs}
                COMMAND_ECHO STDOUT COMMAND_ERROR_IS_FATAL ANY)
if(SHARED)
  # pkg-config gives no run path: a user of a private prefix sets the loader's.
  string(REGEX MATCH "-L[^;]+" libdir "${libs}")
  string(SUBSTRING "${libdir}" 2 -1 libdir)
  set(ENV{LD_LIBRARY_PATH} "${libdir}")
  execute_process(COMMAND ldd "${OUT}" OUTPUT_VARIABLE linked)
  if(NOT linked MATCHES "libzolt\\.so\\.[0-9.]+ => /" OR linked MATCHES "not found")
    message(FATAL_ERROR "${OUT} does not load the installed libzolt: ${linked}")
  endif()
endif()
execute_process(COMMAND "${OUT}" RESULT_VARIABLE status COMMAND_ECHO STDOUT)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the pkg-config consumer failed (${status})")
endif()
