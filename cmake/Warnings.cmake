# SPDX-License-Identifier: MIT
# Warnings for the project's own targets only, linked PRIVATE.
add_library(zolt_warnings INTERFACE)
target_compile_options(zolt_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                               $<$<BOOL:${ZOLT_WERROR}>:-Werror>)
