# SPDX-License-Identifier: MIT
# cmake -DBUILD=<build folder> -DPREFIX=<prefix> -DCONFIG=<config> -P install_fresh.cmake
# Installs into an empty prefix, so that nothing of an earlier installation
# can stand in for a file the installation no longer provides.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" --config "${CONFIG}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
