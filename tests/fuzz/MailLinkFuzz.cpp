// Feeds arbitrary links to the mail-link parser, as other programs may.
// It must never crash or read out of bounds, and what it gives back obeys
// the rules every link follows: no "+" and no "?" survive, an "&" only as
// the last character of a subject or text, and nothing grows.
#include <cstdlib>
#include <cstring>
#include <string>

#include "compose/MailLink.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

bool AmpersandOnlyLast(const BString& text) {
  const int32 at = text.FindFirst('&');
  return at < 0 || at == text.Length() - 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string link(reinterpret_cast<const char*>(data), size);
  const MailLink parts = MailLink::Parse(link.c_str());
  for (const BString* text : {&parts.to, &parts.subject, &parts.body}) {
    Check(text->FindFirst('+') < 0);
    Check(text->FindFirst('?') < 0);
  }
  Check(AmpersandOnlyLast(parts.subject) && AmpersandOnlyLast(parts.body));
  const size_t length = strlen(link.c_str());
  const size_t rest = length < 7 ? 0 : length - 7;
  Check(size_t(parts.to.Length() + parts.subject.Length() + parts.body.Length()) <= rest);
  return 0;
}
