// SPDX-License-Identifier: MIT
#include "app/DrainNotice.h"

#include "platform/desktop/DesktopNotification.h"
#include "platform/support/Translation.h"

namespace {

constexpr char kAppName[] = "Velmo";

// "Mail sent" for one mail, "12 mails sent" for more.
std::string SentSummary(unsigned long count) {
  if (count == 1) return T("Mail sent");
  return Format(TN("%lu mail sent", "%lu mails sent", count), count);
}

// "Mail not sent" for one mail, "12 mails not sent" for more.
std::string RefusedSummary(unsigned long count) {
  if (count == 1) return T("Mail not sent");
  return Format(TN("%lu mail not sent", "%lu mails not sent", count), count);
}

// The lines one under the other, then how many more the count holds.
std::string Body(const std::vector<std::string>& lines, size_t count) {
  std::string body;
  for (const std::string& line : lines) body += (body.empty() ? "" : "\n") + line;
  if (const unsigned long more = count - lines.size(); more > 0)
    body += "\n" + Format(TN("and %lu more", "and %lu more", more), more);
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
  if (fSentCount > 0) DesktopNotification::Show(kAppName, SentSummary(fSentCount), Body(fSent, fSentCount));
  if (fRefusedCount > 0)
    DesktopNotification::Show(kAppName, RefusedSummary(fRefusedCount), Body(fRefused, fRefusedCount));
  *this = DrainNotice();
}
