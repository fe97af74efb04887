// SPDX-License-Identifier: MIT
// Feeds arbitrary file contents to the draft reader, as the drafts folder
// may hold a damaged or foreign file. It must never crash or read out of
// bounds, and a draft it accepts holds no more text than the file did.
#include <cstdlib>
#include <string>

#include "compose/DraftStore.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Draft draft;
  if (DraftStore::Decode(bytes, &draft) != B_OK) {
    Check(draft.IsEmpty() && draft.saved == 0 && !draft.replicant);
    return 0;
  }
  Check(size_t(draft.to.Length() + draft.subject.Length() + draft.text.Length()) <= size);
  Check(draft.id.IsEmpty());
  return 0;
}
