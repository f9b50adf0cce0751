# SPDX-License-Identifier: MIT
# The Windows build's installation and its ZIP (cpack, in the build folder):
# the four programs and zolt.exe, static, so that they run copied alone,
# with the README, the licence and the manual pages as plain text, all at
# the top of one folder. The library and its headers are not installed.
include(GNUInstallDirs)
install(TARGETS ${ZOLT_PROGRAMS} zolt RUNTIME DESTINATION . COMPONENT Programs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION . COMPONENT Programs)
install(FILES ${ZOLT_MAN_TEXT} DESTINATION . COMPONENT Programs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zolt-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
