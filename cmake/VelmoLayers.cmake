# SPDX-License-Identifier: MIT
# velmo_add_layers(FILE): adds the folders that FILE names (beside the
# calling CMakeLists.txt), in its order: one layer a line, folders of a
# layer separated by blanks; lines that do not begin with a letter
# (comments, blank lines) name none. scripts/check-layers.sh reads the
# same files.
function(velmo_add_layers file)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${file} lines REGEX "^[a-z]")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" folders "${line}")
    foreach(folder IN LISTS folders)
      add_subdirectory(${folder})
    endforeach()
  endforeach()
endfunction()
