// SPDX-License-Identifier: MIT
#include "platform/mime/DesktopMapping.h"

#include <strings.h>

namespace {

// Translates between names by fixed rules plus one pair, the running program's signature and
// desktop id, which SetProgram stores as bare pointers and the lookups in both directions read
// without a lock.
const char* gSignature = nullptr;
const char* gDesktopId = nullptr;

bool SameIgnoringCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

void DesktopMapping::SetProgram(const char* signature, const char* desktopId) {
  gSignature = signature;
  gDesktopId = desktopId;
}

std::string DesktopMapping::FreedesktopType(const std::string& type) {
  if (SameIgnoringCase(type, "text/x-email") || SameIgnoringCase(type, "application/mailto"))
    return kMailtoSchemeType;
  return type;
}

std::string DesktopMapping::DesktopIdFor(const std::string& signature) {
  // The null test comes first because strcasecmp must not be given a null pointer.
  if (!gSignature || !SameIgnoringCase(signature, gSignature)) return "";
  return gDesktopId;
}

bool DesktopMapping::IsSystemMail(const std::string& signature) {
  return SameIgnoringCase(signature, kSystemMailSignature);
}

std::string DesktopMapping::SignatureFor(const std::string& desktopId, const std::string& freedesktopType) {
  // The program's own entry is tested before the mail rule, so a program that itself handles
  // mailto is reported under its own signature. Ids are compared exactly, letter case included.
  if (gDesktopId && desktopId == gDesktopId) return gSignature;
  if (freedesktopType == kMailtoSchemeType) return kSystemMailSignature;
  return "";
}
