# SPDX-License-Identifier: MIT
# cmake --install: the headers (with the generated export and version
# headers), the library, the programs, a CMake package for find_package(zolt)
# and a pkg-config file. Each file belongs to one component, which the Debian
# packages take (cmake/Package.cmake): Programs (the programs, with their
# manual pages and completion), Runtime (the shared library) and Development
# (the rest).
include(CMakePackageConfigHelpers)
set(ZOLT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zolt)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zolt DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/include/zolt/export.h ${PROJECT_BINARY_DIR}/include/zolt/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zolt COMPONENT Development)
install(TARGETS zolt_core EXPORT zoltTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
if(BUILD_SHARED_LIBS)
  # Beside the shared library, its static form from the same objects, for
  # `-static` and `pkg-config --static`; find_package(zolt) gives the shared.
  install(FILES $<TARGET_FILE:zolt_core_static> DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME libzolt.a
          COMPONENT Development)
endif()

if(NOT ZOLT_LIBRARY_ONLY)
  # The programs carry the core in them (zolt_internal), in a shared build
  # too: they need no libzolt.so, wherever the prefix is moved.
  install(TARGETS zolt ${ZOLT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Programs)
endif()

install(EXPORT zoltTargets NAMESPACE zolt:: DESTINATION ${ZOLT_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zoltConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zoltConfig.cmake INSTALL_DESTINATION ${ZOLT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zoltConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zoltConfig.cmake ${PROJECT_BINARY_DIR}/zoltConfigVersion.cmake
        DESTINATION ${ZOLT_CMAKE_DIR} COMPONENT Development)

# pkg-config: paths relative to the file itself, so that a moved prefix
# still works, as the CMake package does.
set(ZOLT_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH prefix_from_pc ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" prefix_from_pc "\${pcfiledir}/${prefix_from_pc}")
file(RELATIVE_PATH ZOLT_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH ZOLT_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
set(ZOLT_PC_PREFIX ${prefix_from_pc})
# What the headers' inline weight rules need of the compiler, as the CMake
# package gives it.
set(ZOLT_PC_CFLAGS "")
if(ZOLT_DOUBLE_FLAGS)
  list(JOIN ZOLT_DOUBLE_FLAGS " " zolt_double_text)
  set(ZOLT_PC_CFLAGS " ${zolt_double_text}")
endif()
# A static libzolt needs zlib, libzstd and the thread library in every link,
# so that `pkg-config --libs zolt` links without --static; a shared one
# brings them itself.
if(BUILD_SHARED_LIBS)
  set(ZOLT_PC_LIBS "")
  set(ZOLT_PC_REQUIRES "Requires.private")
  set(ZOLT_PC_LIBS_PRIVATE " -pthread")
else()
  set(ZOLT_PC_LIBS " -pthread")
  set(ZOLT_PC_REQUIRES "Requires")
  set(ZOLT_PC_LIBS_PRIVATE "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zolt.pc.in ${PROJECT_BINARY_DIR}/zolt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zolt.pc DESTINATION ${ZOLT_PC_DIR} COMPONENT Development)
