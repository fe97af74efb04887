// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the hand-over decoder, as a local client may.
// It must never crash or read out of bounds, and whatever it accepts must
// encode back to exactly the same bytes (the format has one form per list).
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/launch/ArgvHandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string token;
  if (ArgvHandOver::Decode(data, size, arguments, &token) != B_OK) return 0;
  std::string again;
  if (ArgvHandOver::Encode(arguments, again, token) != B_OK) abort();
  if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) abort();
  return 0;
}
