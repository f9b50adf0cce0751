# SPDX-License-Identifier: MIT
# Run by cpack on the installed files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS). Strips them as Debian's dh_strip does: the
# programs of their symbols, the shared library of those it does not
# export, the static library of its debug information only, all of them of
# the compiler's notes (.comment, .note).
set(notes --remove-section=.comment --remove-section=.note)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 8 HEX)
  if(magic STREQUAL "213c617263683e0a")  # "!<arch>\n"
    set(how --strip-debug --enable-deterministic-archives)
  elseif(NOT magic MATCHES "^7f454c46")  # not ELF
    continue()
  elseif(file MATCHES "\\.so(\\.[0-9.]+)?$")
    set(how --strip-unneeded)
  else()
    set(how "")
  endif()
  execute_process(COMMAND "${CPACK_ZOLT_STRIP}" ${how} ${notes} "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
