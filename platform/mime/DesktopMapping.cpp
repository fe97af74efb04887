#include "platform/mime/DesktopMapping.h"

#include <strings.h>

#include "packaging/velmo_version.h"

namespace {

bool SameIgnoringCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

std::string DesktopMapping::FreedesktopType(const std::string& type) {
  if (SameIgnoringCase(type, "text/x-email") || SameIgnoringCase(type, "application/mailto"))
    return kMailtoSchemeType;
  return type;
}

std::string DesktopMapping::DesktopIdFor(const std::string& signature) {
  return SameIgnoringCase(signature, kVelmoSignature) ? kVelmoDesktopId : "";
}

bool DesktopMapping::IsSystemMail(const std::string& signature) {
  return SameIgnoringCase(signature, kSystemMailSignature);
}

std::string DesktopMapping::SignatureFor(const std::string& desktopId, const std::string& freedesktopType) {
  if (desktopId == kVelmoDesktopId) return kVelmoSignature;
  if (freedesktopType == kMailtoSchemeType) return kSystemMailSignature;
  return "";
}
