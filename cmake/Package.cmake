# SPDX-License-Identifier: MIT
# The Debian package: everything `cmake --install` puts in place (the four
# programs, zolt, the library, the headers, the CMake and pkg-config files,
# the manual pages and the bash completion) under /usr. Made from a release
# build with `cpack -G DEB`, as zolt_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME zolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Benchmark instances for optimisation algorithms: complete graphs on N points \
in which every pair of points carries a signed real weight. The four fixed \
programs write the forty instance files whose every byte is fixed; zolt writes \
any instance on demand and verifies files; the C++ library gives solvers the \
instances in memory.")
set(CPACK_PACKAGE_CONTACT "ZOLT developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs and the library need, as dpkg-shlibdeps finds
# them in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The CMake and pkg-config files ask for zlib's and zstd's own (find_dependency,
# Requires.private), which the development packages hold: without them
# find_package(zolt) fails on a machine that has only this package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zlib1g-dev, libzstd-dev")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
