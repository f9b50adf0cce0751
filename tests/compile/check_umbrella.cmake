# SPDX-License-Identifier: MIT
# zolt/zolt.h includes every public header: a header added without it fails
# here. -DINCLUDE=<the include/zolt folder>
file(READ ${INCLUDE}/zolt.h umbrella)
file(GLOB headers RELATIVE ${INCLUDE} ${INCLUDE}/*.h)
set(missing "")
foreach(header IN LISTS headers ITEMS export.h version.h)
  if(NOT header STREQUAL "zolt.h" AND NOT umbrella MATCHES "#include <zolt/${header}>")
    list(APPEND missing ${header})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "zolt/zolt.h does not include: ${missing}")
endif()
