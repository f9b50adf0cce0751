# cmake --install: the headers, the library, the programs and a package
# configuration, so that find_package(zolt) and zolt::zolt work.
include(CMakePackageConfigHelpers)
set(ZOLT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zolt)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zolt DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zolt_core EXPORT zoltTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS zolt ZOLT_instance_I_3000 ZOLT_instance_I_5000 ZOLT_instance_II_5000 ZOLT_instance_II_3000
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT zoltTargets NAMESPACE zolt:: DESTINATION ${ZOLT_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zoltConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zoltConfig.cmake INSTALL_DESTINATION ${ZOLT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zoltConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zoltConfig.cmake ${PROJECT_BINARY_DIR}/zoltConfigVersion.cmake
        DESTINATION ${ZOLT_CMAKE_DIR})
