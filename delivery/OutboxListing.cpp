// SPDX-License-Identifier: MIT
#include "delivery/OutboxListing.h"

#include <algorithm>
#include <tuple>

#include "delivery/HeaderReader.h"
#include "delivery/Outbox.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeCodes.h"

// Lists the waiting mails by joining the outbox's entries with header fields remembered from the
// previous call, so only new or changed files are opened for their header, while failures are read
// afresh. The memory is rebuilt on each call from the entries found, which drops files that have
// gone.
const std::vector<QueuedMail>& OutboxListing::Read() {
  std::map<std::string, Known> known;
  fMails.clear();
  for (const StateFolder::Entry& entry : fOutbox.Entries()) {
    Known mail;
    if (auto old = fKnown.find(entry.name); old != fKnown.end()) mail = old->second;
    if (Learn(entry, &mail))
      fMails.push_back(QueuedMail{entry.name, mail.to, mail.subject, entry.modified, Failure(entry.name)});
    known.emplace(entry.name, std::move(mail));
  }
  fKnown = std::move(known);
  std::sort(fMails.begin(), fMails.end(), [](const QueuedMail& a, const QueuedMail& b) {
    return std::tie(a.queued, a.name) < std::tie(b.queued, b.name);
  });
  return fMails;
}

bool OutboxListing::Learn(const StateFolder::Entry& entry, Known* known) {
  // Recording a failure changes neither size nor time, so Failure is not covered by this shortcut.
  // The `read` flag keeps a fresh, zeroed record from matching an empty file dated 0.
  if (known->read && known->size == entry.size && known->modified == entry.modified) return known->isMail;
  OutboxMail mail;
  *known = Known{true, fOutbox.Look(entry.name, &mail) == B_OK, entry.modified, entry.size, "", ""};
  if (!known->isMail) return false;
  const HeaderReader header(mail.message);
  known->to = header.Text("To");
  known->subject = header.Text("Subject");
  return true;
}

std::string OutboxListing::Failure(const std::string& name) const {
  const BNode node((fOutbox.Folder() + "/new/" + name).c_str());
  std::string text(kMaxFailureBytes, '\0');
  const ssize_t read = node.ReadAttr(Outbox::kFailureAttribute, B_STRING_TYPE, 0, text.data(), text.size());
  // A missing attribute or a failed read gives an empty text, the same as no failure yet.
  text.resize(read > 0 ? size_t(read) : 0);
  // A value written with its terminating NUL shows without it.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}
