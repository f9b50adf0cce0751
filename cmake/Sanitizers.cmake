# SPDX-License-Identifier: MIT
# Sanitizers as a usage requirement of the project's own targets, like the
# warnings: the core library passes it on to everything built on it, and the
# few targets that do not link the library take it themselves.
add_library(zolt_sanitizers INTERFACE)

if(ZOLT_SANITIZE AND ZOLT_SANITIZE_THREAD)
  message(FATAL_ERROR "ZOLT_SANITIZE and ZOLT_SANITIZE_THREAD cannot be combined")
endif()

set(zolt_sanitizer_flags "")
if(ZOLT_SANITIZE)
  set(zolt_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(ZOLT_SANITIZE_THREAD)
  set(zolt_sanitizer_flags -fsanitize=thread)
endif()
if(ZOLT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZOLT_FUZZ needs clang (libFuzzer)")
  endif()
  # Coverage for libFuzzer and both sanitizers; the fuzz targets link the
  # fuzzer's own main.
  set(zolt_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
  target_compile_options(zolt_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(zolt_sanitizer_flags)
  target_compile_options(zolt_sanitizers INTERFACE ${zolt_sanitizer_flags} -fno-omit-frame-pointer)
  target_link_options(zolt_sanitizers INTERFACE ${zolt_sanitizer_flags})
  # Tests that limit the address space skip themselves under a sanitizer.
  target_compile_definitions(zolt_sanitizers INTERFACE ZOLT_SANITIZED=1)
endif()
