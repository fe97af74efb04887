// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to BMessage::Unflatten. Besides crashing, a fault
// shows as a rejected input that leaves content behind, or an accepted one
// that does not flatten back to exactly the same bytes.
#include <cstdlib>
#include <cstring>

#include "platform/app/BMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BMessage message(1);
  message.AddString("old", "content");
  if (message.Unflatten(reinterpret_cast<const char*>(data), ssize_t(size)) != B_OK) {
    if (message.what != 0 || !message.IsEmpty()) std::abort();
    return 0;
  }
  std::string again = message.Flatten();
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  // Walks every value, nested messages included.
  if (message.ToString().empty()) std::abort();
  return 0;
}
