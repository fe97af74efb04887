// SPDX-License-Identifier: MIT
#include "app/DrainNotice.h"

#include "platform/desktop/DesktopNotification.h"

namespace {

constexpr char kAppName[] = "Velmo";

// "Mail sent" for one mail, "12 mails sent" for more (`what` is "sent" or
// "not sent").
std::string Summary(size_t count, const std::string& what) {
  if (count == 1) return "Mail " + what;
  return std::to_string(count) + " mails " + what;
}

// The lines one under the other, then how many more the count holds.
std::string Body(const std::vector<std::string>& lines, size_t count) {
  std::string body;
  for (const std::string& line : lines) body += (body.empty() ? "" : "\n") + line;
  if (count > lines.size()) body += "\nand " + std::to_string(count - lines.size()) + " more";
  return body;
}

// Keeps `line` while fewer than kMostNamed are kept, and counts it.
void Gather(const std::string& line, std::vector<std::string>* lines, size_t* count) {
  if (lines->size() < DrainNotice::kMostNamed) lines->push_back(line);
  ++*count;
}

}  // namespace

void DrainNotice::Sent(const std::string& recipients) { Gather(recipients, &fSent, &fSentCount); }

void DrainNotice::Refused(const std::string& recipients, const std::string& words) {
  Gather(recipients + ": " + words, &fRefused, &fRefusedCount);
}

void DrainNotice::Show() {
  if (fSentCount > 0)
    DesktopNotification::Show(kAppName, Summary(fSentCount, "sent"), Body(fSent, fSentCount));
  if (fRefusedCount > 0)
    DesktopNotification::Show(kAppName, Summary(fRefusedCount, "not sent"), Body(fRefused, fRefusedCount));
  *this = DrainNotice();
}
