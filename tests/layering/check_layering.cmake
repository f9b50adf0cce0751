# SPDX-License-Identifier: MIT
# cmake -DLAYERING=<build>/layering.txt -DDOC=CONTRIBUTING.md -P check_layering.cmake
# The lines "<folder>/ needs ..." of DOC must be those that src/CMakeLists.txt
# wrote from the folder targets' links, in their order: the layout that
# contributors read is the one the build enforces.
file(STRINGS "${LAYERING}" built)
file(STRINGS "${DOC}" doc REGEX "^ *[a-z]+/ +needs ")
set(documented "")
foreach(line IN LISTS doc)
  string(STRIP "${line}" line)
  string(REGEX REPLACE " +" " " line "${line}")
  list(APPEND documented "${line}")
endforeach()
if(NOT built STREQUAL documented)
  list(JOIN built "\n  " built_text)
  list(JOIN documented "\n  " documented_text)
  message(FATAL_ERROR "${DOC} shows the layering\n  ${documented_text}\nbut the targets link\n  ${built_text}")
endif()
list(LENGTH built folders)
message(STATUS "${folders} folders, each linking what ${DOC} says")
