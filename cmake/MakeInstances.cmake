# SPDX-License-Identifier: MIT
# cmake -DOUT=<folder> -DMANIFEST=<SHA256SUMS> -DPROGRAMS=<a|b|...> -P MakeInstances.cmake
# Runs the fixed programs in a fresh folder, checks the files against the
# manifest, and only then puts the folder in place of OUT. The programs
# append, so a folder of an earlier run is replaced rather than run in again.
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
set(partial "${OUT}.partial")
file(REMOVE_RECURSE "${partial}")
file(MAKE_DIRECTORY "${partial}")
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name "${program}" NAME)
  message(STATUS "Running ${name}")
  execute_process(COMMAND "${program}" WORKING_DIRECTORY "${partial}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} failed (${status}); the files so far are in ${partial}")
  endif()
endforeach()
message(STATUS "Checking the forty files against ${MANIFEST}")
execute_process(COMMAND sha256sum --quiet --strict -c "${MANIFEST}" WORKING_DIRECTORY "${partial}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the files in ${partial} do not match ${MANIFEST}")
endif()
file(REMOVE_RECURSE "${OUT}")
file(RENAME "${partial}" "${OUT}")
message(STATUS "All forty files match SHA256SUMS; they are in ${OUT}")
