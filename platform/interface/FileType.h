// SPDX-License-Identifier: MIT
// The MIME type of a file from the shared MIME database (freedesktop
// shared-mime-info): by its name and, where the name says nothing or
// disagrees, its first bytes.
#pragma once

#include <string>

// The type of the file at `path` ("application/pdf", "text/plain"), or
// "application/octet-stream" when the database knows none (a file that
// cannot be read is typed by its name alone). Safe from any thread.
std::string file_mime_type(const std::string& path);
