# SPDX-License-Identifier: MIT
# velmo_add_on_image(TARGET SIGNATURE): makes the shared library TARGET the
# image of the application SIGNATURE, in the one place where
# instantiate_object looks for images (platform/app/AddOnImage.h): a link
# images/<signature in lower case, '/' as '_'>.so beside the platform's
# libraries, made in the build tree and by `cmake --install`.
function(velmo_add_on_image target signature)
  string(TOLOWER "${signature}" image)
  string(REPLACE "/" "_" image "${image}.so")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMO_LIBRARY_DIR}/images
    COMMAND ${CMAKE_COMMAND} -E create_symlink ../$<TARGET_FILE_NAME:${target}> ${VELMO_LIBRARY_DIR}/images/${image}
    VERBATIM)
  install(CODE "
    set(images \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/velmo/images\")
    message(STATUS \"Installing: \${images}/${image}\")
    file(MAKE_DIRECTORY \"\${images}\")
    file(CREATE_LINK \"../$<TARGET_FILE_NAME:${target}>\" \"\${images}/${image}\" SYMBOLIC)")
  # Loaded through the link, the image finds its neighbouring libraries
  # one folder up.
  set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH "$ORIGIN/..")
endfunction()
