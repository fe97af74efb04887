// SPDX-License-Identifier: MIT
// Feeds arbitrary ~/.netrc contents to the netrc reader. The input's first
// two lines are the host and user asked for, the rest the file, so the
// fuzzer can steer the lookup to entries it wrote. It must never crash or
// read out of bounds, and a password found is one token of the file: no
// blank or line end in it, and no longer than the file.
#include <cstdlib>
#include <string>

#include "platform/mail/NetrcFile.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

// Takes `*rest` up to its first line end, and leaves what follows.
std::string TakeLine(std::string* rest) {
  const size_t end = rest->find('\n');
  std::string line = rest->substr(0, end);
  *rest = end == std::string::npos ? std::string() : rest->substr(end + 1);
  return line;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  const std::string host = TakeLine(&rest);
  const std::string user = TakeLine(&rest);
  SecretText password;
  const status_t found = NetrcFile::LookupIn(rest, host, user, &password);
  Check(found == B_OK || found == B_NAME_NOT_FOUND);
  if (found == B_OK) {
    const std::string& text = password.Text();
    Check(text.find_first_of(" \t\r\n") == std::string::npos);
    Check(text.size() <= rest.size());
  }
  return 0;
}
