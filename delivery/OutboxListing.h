// SPDX-License-Identifier: MIT
// The outbox as a person looks at it: each waiting mail with its
// recipients, its subject, when it was queued and why its last try
// failed. It only looks (Outbox::Look): it never locks a mail, so it
// never holds up a send.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "delivery/Outbox.h"
#include "platform/support/SupportDefs.h"

// One mail waiting in the outbox.
struct QueuedMail {
  std::string name;     // its file in the outbox, as Outbox::Take takes it
  std::string to;       // the message's To, decoded (HeaderReader)
  std::string subject;  // its Subject, likewise
  int64 queued = 0;     // the file's modification time, seconds since the epoch
  // The last failed try in words (the file's attribute
  // Outbox::kFailureAttribute); "" before the first failure.
  std::string failure;
};

class OutboxListing {
 public:
  // The longest failure read; a longer one is cut.
  static constexpr size_t kMaxFailureBytes = 4096;

  // Reads the outbox anew and returns its mails, the oldest first (then
  // by name); valid until the next Read. A file that is no mail of the
  // outbox is left out. A file unchanged (time and size) since the last
  // Read is not read again (nor one that was no mail); its failure is.
  const std::vector<QueuedMail>& Read();

 private:
  struct Known {
    bool read = false;    // what follows was read
    bool isMail = false;  // the file was a mail of the outbox
    int64 modified = 0;
    int64 size = 0;
    std::string to;
    std::string subject;
  };

  // Fills `*known` from the file as `entry` found it where it is new or
  // changed; false when it is no outbox mail.
  bool Learn(const StateFolder::Entry& entry, Known* known);
  std::string Failure(const std::string& name) const;

  const Outbox fOutbox;
  std::map<std::string, Known> fKnown;
  std::vector<QueuedMail> fMails;
};
