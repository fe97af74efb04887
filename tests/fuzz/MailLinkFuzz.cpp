// SPDX-License-Identifier: MIT
// Feeds arbitrary links to the mail-link parser, as other programs may.
// It must never crash or read out of bounds, and what it gives back obeys
// the rules every link follows: To and Subject hold no line end, the body
// no CR, nothing grows (decoding only shrinks, and each address joined
// with ", " came with a longer "&to=" or "&cc="), and a link that is UTF-8
// after its scheme gives texts that are UTF-8.
#include <cstdlib>
#include <cstring>
#include <string>

#include "compose/MailLink.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

// Whether `text` is well-formed UTF-8 (RFC 3629), checked apart from the
// parser's own test by decoding each character to its code point.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    unsigned long point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; k++) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string link(reinterpret_cast<const char*>(data), size);
  const MailLink parts = MailLink::Parse(link.c_str());
  for (const BString* line : {&parts.to, &parts.subject}) {
    Check(line->FindFirst('\r') < 0 && line->FindFirst('\n') < 0);
  }
  Check(parts.body.FindFirst('\r') < 0);
  const std::string given(link.c_str());  // what the parser saw: up to a NUL
  const size_t rest = given.size() < 7 ? 0 : given.size() - 7;
  Check(size_t(parts.to.Length() + parts.subject.Length() + parts.body.Length()) <= rest);
  if (IsUtf8(given.substr(given.size() - rest))) {
    for (const BString* text : {&parts.to, &parts.subject, &parts.body}) Check(IsUtf8(text->Std()));
  }
  return 0;
}
