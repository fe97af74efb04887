// SPDX-License-Identifier: MIT
// Feeds arbitrary file contents to the vCard reader, as a People folder
// may hold anything. It must never crash or read out of bounds, and every
// item it gives obeys the rules the recipient menu relies on: an address
// of 1 to 255 bytes without control characters, a label of 1 to 255
// bytes on one line.
#include <cstdlib>
#include <string_view>

#include "compose/PeopleList.h"
#include "compose/VCardReader.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

bool OnOneLine(const BString& text) {
  for (int32 i = 0; i < text.Length(); i++) {
    const unsigned char c = static_cast<unsigned char>(text.String()[i]);
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

void CheckValue(const BString& text) {
  Check(text.Length() >= 1 && size_t(text.Length()) <= VCardReader::kMaxValueBytes);
  Check(OnOneLine(text));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  PeopleList people;
  VCardReader::Read(file, &people);
  for (const Person& person : people.TakePeople()) {
    CheckValue(person.nickname);
    CheckValue(person.email);
  }
  return 0;
}
