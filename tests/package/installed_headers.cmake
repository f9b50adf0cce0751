# SPDX-License-Identifier: MIT
# cmake -DINCLUDE=<prefix>/include -DDOC=docs/cpp-api.md -DCXX=<compiler> -DFLAGS=<the build's flags>
#       -DWORK=<folder> -P installed_headers.cmake
# The headers installed in INCLUDE/zolt are exactly those that DOC's table
# of public headers lists, and each compiles alone, twice, at C++17 with
# nothing but the installed include folder: what users get is what the
# documentation promises, and no installed header needs one that is not.
file(READ "${DOC}" doc)
string(FIND "${doc}" "## The public headers" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${DOC} has no section 'The public headers'")
endif()
string(SUBSTRING "${doc}" ${start} -1 section)
string(REGEX MATCHALL "\n\\| `[a-z_0-9]+\\.h` \\|" rows "${section}")
set(documented "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\n\\| `([a-z_0-9]+\\.h)` \\|$" "\\1" header "${row}")
  list(APPEND documented ${header})
endforeach()
file(GLOB installed RELATIVE "${INCLUDE}/zolt" "${INCLUDE}/zolt/*")
list(SORT documented)
list(SORT installed)
if(NOT installed STREQUAL documented)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${documented})
  set(missing ${documented})
  list(REMOVE_ITEM missing ${installed})
  message(FATAL_ERROR "installed headers differ from ${DOC}'s list: installed but not listed: [${extra}]; "
                      "listed but not installed: [${missing}]")
endif()

separate_arguments(build_flags UNIX_COMMAND "${FLAGS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(header IN LISTS installed)
  get_filename_component(stem ${header} NAME_WE)
  file(WRITE "${WORK}/${stem}.cpp" "#include <zolt/${header}>\n#include <zolt/${header}>\n")
  execute_process(COMMAND "${CXX}" ${build_flags} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
                          -I${INCLUDE} "${WORK}/${stem}.cpp"
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed <zolt/${header}> does not compile alone at C++17:\n${err}")
  endif()
endforeach()
list(LENGTH installed count)
message(STATUS "${count} installed headers, as ${DOC} lists them, each compiling alone at C++17")
