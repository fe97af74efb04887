// SPDX-License-Identifier: MIT
// Feeds arbitrary URI lists to the reader of dropped files, as any program
// that drags onto the window may. It must never crash or read out of
// bounds, and every path it gives is absolute, holds no NUL byte and is no
// longer than the input (percent-decoding only shrinks).
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storage/FileUri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  for (const std::string& path : local_file_paths(list)) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos || path.size() > size) abort();
  }
  return 0;
}
