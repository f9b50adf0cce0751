# SPDX-License-Identifier: MIT
# zolt_source_date(<var> <path>): the time, in seconds since 1970, of the
# last commit that changed <path>, so that what is made from it (manual
# pages, the packages' changelog) carries the same date in every build.
# SOURCE_DATE_EPOCH, when set, wins, as reproducible builds ask; empty when
# neither is known (not a git checkout).
find_package(Git QUIET)
function(zolt_source_date var path)
  set(date "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT date MATCHES "^[0-9]+$" AND GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct -- ${path}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT date MATCHES "^[0-9]+$")
    set(date "")
  endif()
  set(${var} "${date}" PARENT_SCOPE)
endfunction()
