// SPDX-License-Identifier: MIT
// Feeds arbitrary server messages to the client side of SCRAM, as a
// server may send anything in its challenges. It must never crash or read
// out of bounds; a final message comes only from a challenge that extends
// the client's nonce, and it carries the proof; the server's last message
// proves nothing unless the answer was made.
#include <cstdlib>
#include <string>

#include "delivery/ScramClient.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first line is the server's first message, the rest its last.
  const size_t end = input.find('\n');
  const std::string first = input.substr(0, end);
  const std::string last = end == std::string::npos ? "" : input.substr(end + 1);
  const SecretText password("pencil");
  ScramClient scram(Digest::Hash::kSha1, "user", password, "fyko+d2lbbFgONRv9qkxdawL");
  SecretText final;
  const bool answered = scram.Answer(first, &final);
  Check(answered != final.IsEmpty());
  if (answered) {
    Check(first.rfind("r=fyko+d2lbbFgONRv9qkxdawL", 0) == 0);
    Check(final.Text().rfind("c=biws,r=fyko+d2lbbFgONRv9qkxdawL", 0) == 0);
    Check(final.Text().find(",p=") != std::string::npos);
  }
  Check(answered || !scram.Verify(last));
  return 0;
}
