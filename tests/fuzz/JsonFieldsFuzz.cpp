// SPDX-License-Identifier: MIT
// Feeds arbitrary replies of a token endpoint to the JSON member reader.
// It must never crash, read out of bounds or take more than linear time,
// and no member it reads is longer than the reply.
#include <cstdlib>
#include <string>

#include "platform/net/JsonFields.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const JsonFields fields(text);
  for (const char* name : {"access_token", "refresh_token", "expires_in", "error", "error_description"})
    Check(fields.Text(name).size() <= size);
  Check(fields.IsObject() || fields.Find("error") == nullptr);
  return 0;
}
