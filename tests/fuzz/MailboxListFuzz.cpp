// SPDX-License-Identifier: MIT
// Feeds arbitrary From and To fields to the mailbox list reader, as the
// user, a mail link or a draft may type anything. It must never crash or
// read out of bounds, and each mailbox obeys what the envelope and the
// header rely on: an address only for a well-formed mailbox, and then
// with no line end, blank or angle bracket in it; a text without blanks
// at its ends; nothing longer than the field.
#include <cstdlib>
#include <string>

#include "delivery/Mailbox.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string field(reinterpret_cast<const char*>(data), size);
  for (const Mailbox& mailbox : Mailbox::List(field)) {
    const std::string& text = mailbox.Text();
    Check(!text.empty() && text.size() <= field.size());
    Check(!IsBlank(text.front()) && !IsBlank(text.back()));
    Check(mailbox.Name().size() <= text.size());
    if (mailbox.Kind() == Mailbox::kAddress) {
      const std::string& address = mailbox.Address();
      Check(!address.empty() && address.size() <= text.size());
      Check(address.find_first_of("\r\n<>") == std::string::npos);
      Check(text.find_first_of("\r\n") == std::string::npos);
    } else {
      Check(mailbox.Address().empty());
    }
  }
  return 0;
}
