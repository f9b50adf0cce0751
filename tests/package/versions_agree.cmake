# SPDX-License-Identifier: MIT
# cmake -DVERSION=<x.y.z> -DPREFIX=<prefix> -DSOURCE_DIR=<source> [-DPYTHON=<python> -DPYTHONPATH=<folder>]
#       -P versions_agree.cmake
# Every place a user reads the version from gives the project's: the
# installed zolt -V, zolt.pc and CMake package, the Python module, the
# citation file and the newest release in the changelog.
set(found "")
macro(expect what value)
  string(APPEND found "\n  ${what}: '${value}'")
  if(NOT "${value}" STREQUAL "${VERSION}")
    set(mismatch TRUE)
  endif()
endmacro()

execute_process(COMMAND "${PREFIX}/bin/zolt" -V OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "^zolt " "" out "${out}")
expect("zolt -V" "${out}")

file(GLOB_RECURSE pc_files "${PREFIX}/*/zolt.pc")
file(STRINGS "${pc_files}" pc_line REGEX "^Version:")
string(REGEX REPLACE "^Version: *" "" pc_version "${pc_line}")
expect("${pc_files}" "${pc_version}")

# The package's version file answers find_package(zolt <version>) and sets
# PACKAGE_VERSION, as find_package reads it.
file(GLOB_RECURSE version_files "${PREFIX}/*/zoltConfigVersion.cmake")
set(PACKAGE_FIND_VERSION "${VERSION}")
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
list(GET parts 2 PACKAGE_FIND_VERSION_PATCH)
include("${version_files}")
expect("${version_files}" "${PACKAGE_VERSION}")
if(NOT PACKAGE_VERSION_COMPATIBLE)
  string(APPEND found "\n  ${version_files} refuses find_package(zolt ${VERSION})")
  set(mismatch TRUE)
endif()

if(PYTHON)
  set(ENV{PYTHONPATH} "${PYTHONPATH}")
  execute_process(COMMAND "${PYTHON}" -c "import zolt; print(zolt.__version__)" OUTPUT_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  expect("Python zolt.__version__" "${out}")
endif()

# CITATION.cff names the version twice: the software's and the preferred
# citation's.
file(STRINGS "${SOURCE_DIR}/CITATION.cff" cff_lines REGEX "^ *version:")
list(LENGTH cff_lines count)
if(NOT count EQUAL 2)
  string(APPEND found "\n  CITATION.cff: ${count} version lines, expected 2")
  set(mismatch TRUE)
endif()
foreach(line IN LISTS cff_lines)
  string(REGEX REPLACE "^ *version: *\"?([^\"]*)\"?$" "\\1" cff_version "${line}")
  expect("CITATION.cff" "${cff_version}")
endforeach()

file(STRINGS "${SOURCE_DIR}/CHANGELOG.md" releases REGEX "^## \\[[0-9]")
list(GET releases 0 newest)
string(REGEX REPLACE "^## \\[([^]]*)\\].*" "\\1" newest_version "${newest}")
expect("CHANGELOG.md, newest release" "${newest_version}")
# The citation's release date is the changelog's.
string(REGEX REPLACE "^## \\[[^]]*\\] - " "" changelog_date "${newest}")
file(STRINGS "${SOURCE_DIR}/CITATION.cff" cff_dates REGEX "^ *date-released:")
foreach(line IN LISTS cff_dates)
  string(REGEX REPLACE "^ *date-released: *\"?([^\"]*)\"?$" "\\1" cff_date "${line}")
  if(NOT cff_date STREQUAL changelog_date)
    string(APPEND found "\n  CITATION.cff released ${cff_date}, CHANGELOG.md ${changelog_date}")
    set(mismatch TRUE)
  endif()
endforeach()

if(mismatch)
  message(FATAL_ERROR "the versions disagree with the project's ${VERSION}:${found}")
endif()
message(STATUS "every version is ${VERSION}:${found}")
