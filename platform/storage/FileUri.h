// SPDX-License-Identifier: MIT
// The local files that a list of URIs names, as a drag from a file
// manager carries them ("text/uri-list", RFC 2483: one URI a line, lines
// ended by CR LF, lines starting with '#' comments).
//
// A file URI (RFC 8089) names a local file when it has no authority
// ("file:/home/me/a.txt"), an empty one ("file:///home/me/a.txt"),
// "localhost" or this machine's host name; its path is percent-decoded.
// Every other URI (another scheme, another host, a path that is not
// absolute or decodes to a NUL byte or a bad escape) is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The absolute paths of the local files of `uriList`, in its order.
std::vector<std::string> local_file_paths(std::string_view uriList);
