# SPDX-License-Identifier: MIT
# What each Debian package holds in /usr/share/doc/<package>: copyright,
# changelog.gz and changelog.Debian.gz, made in <build>/debian and installed
# only with the package's component (cmake/Package.cmake sets
# zolt_deb_components and the package names zolt_deb_<component>).
include(Gzip)
include(SourceDate)

set(zolt_deb_doc ${PROJECT_BINARY_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
                                                               ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# copyright in Debian's machine-readable form: the holder and the licence
# text of LICENSE, each line of the text indented, an empty one as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission is hereby granted.*)$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the MIT licence's text")
endif()
set(ZOLT_DEB_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence)
string(REGEX REPLACE "\n\n+" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " ZOLT_DEB_LICENSE " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${zolt_deb_doc}/copyright @ONLY)

# The packaging is not Debian's own (the version has a Debian revision), so
# the upstream CHANGELOG.md is changelog.gz and changelog.Debian.gz tells
# the packages' own history, dated when CHANGELOG.md last changed.
set(ZOLT_DEB_VERSION ${PROJECT_VERSION}-${ZOLT_PACKAGE_REVISION})
zolt_source_date(changed ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
if(NOT changed)
  file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CHANGELOG.md changed "%s" UTC)
endif()
set(ZOLT_DEB_EPOCH ${changed})
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${changed})
string(TIMESTAMP ZOLT_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${zolt_deb_doc}/changelog.Debian @ONLY)

zolt_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${zolt_deb_doc}/changelog.gz)
zolt_gzip(${zolt_deb_doc}/changelog.Debian ${zolt_deb_doc}/changelog.Debian.gz)
add_custom_target(zolt_package_docs ALL DEPENDS ${zolt_deb_doc}/changelog.gz ${zolt_deb_doc}/changelog.Debian.gz)
foreach(component IN LISTS zolt_deb_components)
  string(TOLOWER ${component} name)
  install(FILES ${zolt_deb_doc}/copyright ${zolt_deb_doc}/changelog.gz ${zolt_deb_doc}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${zolt_deb_${name}} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
