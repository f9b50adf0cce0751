# SPDX-License-Identifier: MIT
# The unit tests of a Windows build, run under Wine (scripts/cross windows):
# those whose support needs nothing of POSIX. The tests of the file layer
# (appends, new files, signals, leftovers, limits) fork, interpose the C
# library's calls or limit resources, which Windows does otherwise; the
# Wine check (tests/wine/check) covers that layer end to end.
add_library(zolt_test_support STATIC
  support/error_message.cpp
  support/instances.cpp
  support/npy.cpp
  support/reference_text.cpp
  support/temp_dir.cpp
  support/text_lines.cpp
)
target_include_directories(zolt_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zolt_test_support PUBLIC zolt_internal PRIVATE zolt_warnings ZLIB::ZLIB ${ZOLT_ZSTD_TARGET})

add_executable(zolt_unit_tests
  compressed_text_test.cpp
  error_test.cpp
  exact_sum_test.cpp
  file_names_test.cpp
  fill_rows_test.cpp
  fixed_builds_test.cpp
  format_weight_test.cpp
  instance_fill_test.cpp
  instance_id_test.cpp
  instance_pairs_test.cpp
  instance_part_test.cpp
  instance_rows_test.cpp
  instance_size_test.cpp
  instance_stats_test.cpp
  instance_text_test.cpp
  instance_view_test.cpp
  instance_writer_test.cpp
  line_format_test.cpp
  pair_index_test.cpp
  preconditions_test.cpp
  refill_test.cpp
  report_failure_test.cpp
  rng_test.cpp
  stretches_test.cpp
  subset_test.cpp
  weight_test.cpp
  weight_text_test.cpp
  weight_values_test.cpp
)
target_link_libraries(zolt_unit_tests PRIVATE zolt_internal zolt_test_support GTest::gtest_main
                                              zolt_warnings)
add_executable(zolt_tool_unit_tests builds_test.cpp decimal_test.cpp in_order_commits_test.cpp instance_set_test.cpp
  npy_test.cpp verify_test.cpp)
target_link_libraries(zolt_tool_unit_tests PRIVATE zolt_tool zolt_test_support GTest::gtest_main zolt_warnings)
# Listed when ctest runs, under the Wine server that the run starts, not
# when they are built.
foreach(tests IN ITEMS zolt_unit_tests zolt_tool_unit_tests)
  gtest_discover_tests(${tests} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS unit)
endforeach()
