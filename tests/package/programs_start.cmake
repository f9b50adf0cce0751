# SPDX-License-Identifier: MIT
# cmake -DPREFIX=<prefix> -DBINDIR=<bin folder in it> -DPROGRAMS=<list> -DWORK=<folder> -P programs_start.cmake
# The installed programs must start from the prefix, with a shared library
# too. A file-size limit of zero makes each fixed program fail at its first
# write, which it can only report once it is running: a fast, honest start.
set(bin "${PREFIX}/${BINDIR}")
execute_process(COMMAND "${bin}/zolt" --version OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "^zolt [0-9]")
  message(FATAL_ERROR "installed zolt did not start (${status}): ${out}${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND sh -c "ulimit -f 0 && exec \"$0\"" "${bin}/${program}" WORKING_DIRECTORY "${WORK}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 1 OR NOT err MATCHES "^${program}: cannot write .*: File too large\n$")
    message(FATAL_ERROR "installed ${program} did not start and fail as expected (${status}): ${err}")
  endif()
endforeach()
file(GLOB left "${WORK}/*")
if(left)
  message(FATAL_ERROR "a failed write left files behind: ${left}")
endif()
message(STATUS "zolt and ${PROGRAMS} start from ${bin}")
