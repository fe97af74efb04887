// SPDX-License-Identifier: MIT
// The images (shared libraries) of installed applications, by signature.
//
// An archive names the application that can rebuild it by its signature
// ("add_on"), never by a path: the image is looked up only in the
// platform's own folder, "images" beside the platform's libraries, under
// the signature in lower case with '/' made '_'. For example
// "application/x-vnd.Velmo" is "<libdir>/images/application_x-vnd.velmo.so".
// The build and `cmake --install` put each application's image there.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// The image file for `signature`, or "" when the signature is not one:
// a supertype and a subtype of letters, digits and ".+-_", joined by one
// '/', neither starting with '.', shorter than B_MIME_TYPE_LENGTH.
std::string add_on_image_path(const char* signature);

// Loads the image of the application with `signature`, whose static
// registrations make its archivable classes known. An image once loaded
// stays loaded (its classes stay registered). B_BAD_VALUE for an invalid
// signature, B_ENTRY_NOT_FOUND when no such application is installed or
// its image does not load.
status_t load_add_on_image(const char* signature);
