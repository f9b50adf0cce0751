# SPDX-License-Identifier: MIT
# zolt_gzip(<in> <out>): a rule making <out> by gzip -9n from <in>, as
# Debian ships manual pages and changelogs; -n leaves out the file's name
# and time, so that every build makes the same bytes.
find_program(ZOLT_GZIP gzip REQUIRED)
function(zolt_gzip in out)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${ZOLT_GZIP} ${in} ${out}
    DEPENDS ${in}
    VERBATIM)
endfunction()
