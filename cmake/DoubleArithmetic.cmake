# SPDX-License-Identifier: MIT
# The weights and their texts are exact only when double arithmetic is
# evaluated in double (FLT_EVAL_METHOD 0 or 1). Compilers for 32-bit x86
# use the x87 unit and its excess precision by default: there SSE2 is asked
# for instead. ZOLT_DOUBLE_FLAGS holds what was added, for the project's own
# targets and, as a usage requirement, for the library's users, whose code
# runs the inline weight rules of the headers.
include(CheckCXXSourceCompiles)
set(zolt_double_source [=[
#include <cfloat>
#if FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != 1
#error double arithmetic is evaluated in excess precision
#endif
int main() { return 0; }
]=])
set(ZOLT_DOUBLE_FLAGS "")
check_cxx_source_compiles("${zolt_double_source}" ZOLT_DOUBLE_IN_DOUBLE)
if(NOT ZOLT_DOUBLE_IN_DOUBLE)
  set(CMAKE_REQUIRED_FLAGS "-msse2 -mfpmath=sse")
  check_cxx_source_compiles("${zolt_double_source}" ZOLT_DOUBLE_IN_DOUBLE_WITH_SSE2)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT ZOLT_DOUBLE_IN_DOUBLE_WITH_SSE2)
    message(FATAL_ERROR "zolt: ${CMAKE_CXX_COMPILER} evaluates double arithmetic in excess precision "
                        "(FLT_EVAL_METHOD is not 0 or 1), which changes the weights; add the target's flag for "
                        "double arithmetic in double to CMAKE_CXX_FLAGS (-msse2 -mfpmath=sse on x86)")
  endif()
  set(ZOLT_DOUBLE_FLAGS -msse2 -mfpmath=sse)
  message(STATUS "zolt: double arithmetic in SSE2 (-msse2 -mfpmath=sse), not in the x87 unit")
endif()
