# SPDX-License-Identifier: MIT
# cmake -DCXX=<compiler> -DFLAGS=<the build's compiler flags> -DINCLUDE=<folders, |-separated>
#       -DSOURCE=<instance_id_order.cpp> -P check_instance_id_order.cmake
# Compiles SOURCE in each of its variants and requires the verdict of each:
# the ways that say what they mean compile (named fields at C++20), the
# others fail with the refused Seed constructor in the message.
string(REPLACE "|" ";" INCLUDE "${INCLUDE}")
separate_arguments(build_flags UNIX_COMMAND "${FLAGS}")
set(flags ${build_flags} -fsyntax-only -Wall -Wextra -Wpedantic -Werror)
foreach(dir IN LISTS INCLUDE)
  list(APPEND flags -I${dir})
endforeach()
foreach(case IN ITEMS "RIGHT_ORDER;17;compiles" "RIGHT_ORDER_OF_VARIABLES;17;compiles" "NAMED_FIELDS;20;compiles"
                      "SWAPPED;17;fails" "SWAPPED_VARIABLES;17;fails" "INT_SEED;17;fails" "WIDE_SEED;17;fails")
  list(GET case 0 variant)
  list(GET case 1 standard)
  list(GET case 2 expected)
  execute_process(COMMAND "${CXX}" -std=c++${standard} ${flags} -DZOLT_${variant} "${SOURCE}"
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(expected STREQUAL "compiles" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${variant} should compile at C++${standard}:\n${err}")
  endif()
  if(expected STREQUAL "fails" AND (status EQUAL 0 OR NOT err MATCHES "zolt::Seed|narrowing"))
    message(FATAL_ERROR "${variant} should fail to compile, refused by zolt::Seed (${status}):\n${err}")
  endif()
  message(STATUS "${variant}: ${expected}")
endforeach()
