# SPDX-License-Identifier: MIT
# The Debian packages, made with `cmake --workflow --preset deb` (a release
# build for /usr with the shared library) in build/deb/packages, one for
# each install component:
#   zolt           (Programs)    the four fixed programs and zolt, their
#                                manual pages, the bash completion
#   libzolt<so>    (Runtime)     the shared library, in a shared build
#   libzolt-dev    (Development) the headers, the static library, the
#                                shared library's link, the CMake and
#                                pkg-config files
# Every package holds its copyright and changelogs in
# /usr/share/doc/<package> (cmake/PackageDocs.cmake), which a plain
# `cmake --install` leaves out.

# The project has no mail address of its own yet: whoever publishes the
# packages sets theirs.
set(ZOLT_PACKAGE_MAINTAINER "The ZOLT developers <zolt-developers@example.org>"
    CACHE STRING "Maintainer of the Debian packages: name <mail address>")
set(ZOLT_PACKAGE_REVISION 1 CACHE STRING "Debian revision of the packages, raised when only the packaging changes")

get_target_property(zolt_soversion zolt_core SOVERSION)
set(zolt_deb_programs zolt)
set(zolt_deb_runtime libzolt${zolt_soversion})
set(zolt_deb_development libzolt-dev)
set(zolt_deb_components Development)
if(BUILD_SHARED_LIBS)
  list(PREPEND zolt_deb_components Runtime)
endif()
if(NOT ZOLT_LIBRARY_ONLY)
  list(PREPEND zolt_deb_components Programs)
endif()

include(PackageDocs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZOLT_PACKAGE_REVISION})
set(CPACK_PACKAGE_CONTACT "${ZOLT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${zolt_deb_doc}/cpack-options.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/cpack-options.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${zolt_deb_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Stripped as Debian strips its packages.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/strip.cmake)
set(CPACK_ZOLT_STRIP ${CMAKE_STRIP})
# The libraries the binaries need, as dpkg-shlibdeps finds them; a package
# depends on the exact version of a sibling it needs (Depends below).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
get_target_property(zolt_library_dir zolt_core BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${zolt_library_dir})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(zolt_deb_about "ZOLT makes benchmark instances for optimisation algorithms: complete
graphs on N points in which every pair of points carries a signed real
weight, every byte of the files fixed by its rules.")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${zolt_deb_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "reproducible signed-weight complete-graph instances
${zolt_deb_about}

This package holds the four fixed programs, which write the forty
instance files of the two weight types for 3000 and 5000 points, and the
command zolt, which writes any instance on demand, verifies instance
files and tells what they hold.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${zolt_deb_runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The soname changes with every ABI change, so any later version serves.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# dpkg runs ldconfig once after all packages are in place, on this trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "reproducible signed-weight complete-graph instances - library
${zolt_deb_about}

This package holds the shared library, which gives C++ programs the
instances in memory, their text and their files, and reads and verifies
instance files.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${zolt_deb_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The CMake and pkg-config files ask for zlib's and zstd's own
# (find_dependency, Requires.private), which their -dev packages hold.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "zlib1g-dev, libzstd-dev")
if(BUILD_SHARED_LIBS)
  set(zolt_deb_libraries "the static library and the link to the shared one")
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
else()
  set(zolt_deb_libraries "the static library")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "reproducible signed-weight complete-graph instances - development files
${zolt_deb_about}

This package holds what C++ programs are built with: the headers (C++17
or later), the files of find_package(zolt) in CMake and of pkg-config,
and ${zolt_deb_libraries}.")
include(CPack)
