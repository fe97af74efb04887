# SPDX-License-Identifier: MIT
# velmo_shared_library(NAME SOURCES...): a shared library of the product,
# built beside the others (CMAKE_LIBRARY_OUTPUT_DIRECTORY) and installed
# beside them in <libdir>/velmo, where the programs' search path looks.
function(velmo_shared_library name)
  add_library(${name} SHARED ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmo)
endfunction()
