# SPDX-License-Identifier: MIT
# The unit tests of a Windows build, run under Wine (scripts/cross windows):
# the portable lists of CMakeLists.txt, which need nothing of POSIX. The
# tests of the file layer (appends, new files, signals, leftovers, limits)
# fork, interpose the C library's calls or limit resources, which Windows
# does otherwise; the Wine check (tests/wine/check) covers that layer end
# to end.
add_library(zolt_test_support STATIC ${zolt_portable_test_support})
target_include_directories(zolt_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zolt_test_support PUBLIC zolt_internal PRIVATE zolt_warnings ZLIB::ZLIB ${ZOLT_ZSTD_TARGET})

add_executable(zolt_unit_tests ${zolt_portable_unit_tests})
target_link_libraries(zolt_unit_tests PRIVATE zolt_internal zolt_test_support GTest::gtest_main
                                              zolt_warnings)
add_executable(zolt_tool_unit_tests ${zolt_portable_tool_unit_tests})
target_link_libraries(zolt_tool_unit_tests PRIVATE zolt_tool zolt_test_support GTest::gtest_main zolt_warnings)
# Listed when ctest runs, under the Wine server that the run starts, not
# when they are built.
foreach(tests IN ITEMS zolt_unit_tests zolt_tool_unit_tests)
  gtest_discover_tests(${tests} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS unit)
endforeach()
